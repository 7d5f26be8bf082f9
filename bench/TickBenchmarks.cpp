// SPDX-License-Identifier: GPL-3.0-or-later
#include "TickBenchmarks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchmarkNames.h"
#include "ConnectedProbe.h"
#include "FixedClock.h"
#include "base/FileSystem.h"
#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "platform/ConnectionProbe.h"
#include "tracking/SessionTracker.h"

namespace orvetto::bench {
namespace {

// High enough that a session runs 119 ticks before its first checkpoint.
constexpr std::uint8_t kSaveIntervalWithoutCheckpoint = 60;
constexpr std::uint8_t kSaveIntervalWithCheckpoint = 1;

TDateTime TodayAtTen() {
    return static_cast<TDateTime>(DayNumberFromCivil({2014, 6, 15})) + EncodeTime(10, 0, 0, 0);
}

// A tracker on its own folder whose view shows today, as the main window does.
class TrackerRig {
public:
    TrackerRig(const std::string& folder, std::uint8_t saveInterval)
        : files_(SystemFileSystem(), folder), saveInterval_(saveInterval) {
        view_.picked = clock_.Today();
    }

    SessionTracker& Tracker() { return *tracker_; }

    // A new tracker whose session has just begun, so the ticks that follow are ordinary ones.
    void StartSession() {
        view_.table.Reset();
        tracker_.emplace(probe_, clock_, files_, view_);
        tracker_->SetSaveInterval(saveInterval_);
        tracker_->Tick();
    }

    bool NextTickWritesCheckpoint() const { return tracker_->TickCount() + 1 >= 2 * saveInterval_; }

private:
    ConnectedProbe probe_;
    FixedClock clock_{TodayAtTen()};
    SessionFiles files_;
    DayView view_;
    std::uint8_t saveInterval_;
    std::optional<SessionTracker> tracker_;
};

double TimedTick(SessionTracker& tracker) {
    auto start = std::chrono::steady_clock::now();
    tracker.Tick();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool CheckpointWritten(const SessionTracker& tracker) {
    return tracker.TickCount() == 0;
}

void MeasureProbe(benchmark::State& state, const std::vector<std::string>& counted) {
    std::unique_ptr<ConnectionProbe> probe = MakeSystemConnectionProbe();
    probe->CountLinks(CountedLinks::FromEntries(counted));
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe->ActiveConnectionCount());
    }
}

// As the program counts by default: the PPP links alone.
void BareProbe(benchmark::State& state) {
    MeasureProbe(state, {kPppLinks});
}

// With names and patterns, which have the probe read every link's name.
void ProbeCountingNames(benchmark::State& state) {
    MeasureProbe(state, {kPppLinks, "wwan*", "usb0", "enx*"});
}

// A fresh session starts, untimed, whenever the next tick would write the checkpoint.
void TickWithoutCheckpoint(benchmark::State& state, const std::string& folder) {
    TrackerRig rig(folder, kSaveIntervalWithoutCheckpoint);
    rig.StartSession();
    for (auto _ : state) {
        if (rig.NextTickWritesCheckpoint()) {
            rig.StartSession();
        }
        state.SetIterationTime(TimedTick(rig.Tracker()));
        if (CheckpointWritten(rig.Tracker())) {
            state.SkipWithError("a timed tick wrote the checkpoint");
            break;
        }
    }
}

// Every second tick writes `Process`; only those are timed.
void TickWithCheckpoint(benchmark::State& state, const std::string& folder) {
    TrackerRig rig(folder, kSaveIntervalWithCheckpoint);
    rig.StartSession();
    // The session's first checkpoint also moves a `Process` left by an earlier run into the log.
    rig.Tracker().Tick();
    for (auto _ : state) {
        rig.Tracker().Tick();
        state.SetIterationTime(TimedTick(rig.Tracker()));
        if (!CheckpointWritten(rig.Tracker())) {
            state.SkipWithError("a timed tick wrote no checkpoint");
            break;
        }
    }
}

}  // namespace

void RegisterTickBenchmarks(const BenchFolder& folder) {
    benchmark::RegisterBenchmark(kBareProbe, BareProbe)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kProbeCountingNames, ProbeCountingNames)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kTickWithoutCheckpoint, TickWithoutCheckpoint,
                                 folder.Subfolder("tick-without-checkpoint"))
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kTickWithCheckpoint, TickWithCheckpoint,
                                 folder.Subfolder("tick-with-checkpoint"))
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace orvetto::bench
