#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "tracking/ConnectionProbe.h"
#include "tracking/SessionTracker.h"

class QDateEdit;
class QLabel;
class QTableWidget;
class QTimer;
class QFrame;

namespace orvetto {

// The main window: the picked day's table of sessions with the day and month totals, the
// status line, and the timer that drives the tracker.
class TForm2 : public QWidget {
    Q_OBJECT

  public:
    TForm2(FileSystem& fileSystem, std::string dataDirectory,
           std::unique_ptr<ConnectionProbe> probe, const Clock& clock);
    ~TForm2() override;

    SessionTracker& Tracker() { return tracker_; }

  private:
    void FormCreate();
    void MainTimerTimer();
    void DateTimeChange();
    void ShowDayView();
    void BuildControls();

    std::unique_ptr<ConnectionProbe> probe_;
    const Clock& clock_;
    SessionFiles files_;
    DayView view_;
    SessionTracker tracker_;
    unsigned shownRevision_ = 0;

    QFrame* Panel1 = nullptr;
    QDateEdit* DateTime = nullptr;
    QTableWidget* Table = nullptr;
    QFrame* Result = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* StatusBar = nullptr;
    QTimer* MainTimer = nullptr;
};

}  // namespace orvetto
