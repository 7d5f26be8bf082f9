// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "log/DayView.h"
#include "log/RunningSession.h"
#include "log/SessionFiles.h"

namespace orvetto {

enum class Period { Day, Month, Year };

// How a deletion talks to the user: a question that only Yes answers, and the plain refusal.
struct DeletionDialogs {
    std::function<bool(const std::string& question)> confirm;
    std::function<void(const std::string& message)> refuse;
};

inline constexpr const char* kCannotDeleteRow = "Невозможно удалить данную строку!";

// Removes finished sessions from the log: the one of a table row, or all of the picked day,
// month or year. The running session is never touched. Each deletion rewrites the log whole and
// then rebuilds the table.
class SessionDeletions {
public:
    SessionDeletions(SessionFiles& files, DayView& view, const RunningSession& running,
                     std::function<void()> loadDayTable);

    void DeleteSelectedRow(int selectedRow, bool confirmActions, const DeletionDialogs& dialogs);
    void DeletePeriod(Period period, bool confirmActions, const DeletionDialogs& dialogs);

    static std::string RowQuestion(int row);
    static std::string PeriodQuestion(Period period, TDateTime picked);

private:
    void Refresh();

    SessionFiles& files_;
    DayView& view_;
    const RunningSession& running_;
    std::function<void()> loadDayTable_;
};

}  // namespace orvetto
