// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusNotifierItem.h"

namespace orvetto {

// Windows has no status notifier bus: the notification area holds the tray's icon.
class StatusNotifierItem::Bus {};

StatusNotifierItem::StatusNotifierItem(const QIcon& /*icon*/, QMenu* /*menu*/, QObject* parent)
    : QObject(parent) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::SetHeld(bool held) {
    held_ = held;
}

void StatusNotifierItem::Withdraw() {}

void StatusNotifierItem::SetToolTipText(const QString& text) {
    toolTipText_ = text;
}

void StatusNotifierItem::SetLabel(const QString& label) {
    label_ = label;
}

}  // namespace orvetto
