// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

class QIcon;
class QMenu;

namespace orvetto {

// The program's icon as a status notifier item of its own on the session bus, with the icon's
// menu exported beside it: the panel draws both. The item registers with the panel's watcher
// whenever one appears on the bus, at the start, later, or after the panel restarts, and tells
// whether a panel holds it now; while none does, the tray's icon is a window of the program's
// own. Where the system has no such bus the item is never held.
class StatusNotifierItem final : public QObject {
    Q_OBJECT

public:
    StatusNotifierItem(const QIcon& icon, QMenu* menu, QObject* parent);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Whether a panel holds the item now.
    bool Held() const { return held_; }
    // Whether a panel's watcher is on the bus now, holding the item or not.
    bool WatcherThere() const { return watcherThere_; }
    // The tooltip's text under the title "Orvetto"; empty for the title alone.
    void SetToolTipText(const QString& text);
    // The text a panel may show beside the icon; empty for none.
    void SetLabel(const QString& label);
    QString ToolTipText() const { return toolTipText_; }
    // Takes the item off the bus, as at the end of the program.
    void Withdraw();
    QString Label() const { return label_; }

signals:
    void HeldChanged(bool held);
    // The panel's activation of the icon, what a double click does on an icon of the tray.
    void Activated();
    // The panel asks for the menu at that point of the screen.
    void MenuAsked(QPoint at);
    // The panel is about to draw the exported menu.
    void MenuAboutToShow();

private:
    class Bus;
    friend class Bus;
    void SetHeld(bool held);

    bool held_ = false;
    bool watcherThere_ = false;
    QString toolTipText_;
    QString label_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace orvetto
