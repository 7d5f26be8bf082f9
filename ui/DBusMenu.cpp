// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DBusMenu.h"

#include <QAction>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>

namespace orvetto {

// A menu item with its properties and, for the menu itself, its items.
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    // Filled only for item 0. The items below it have empty lists, so the exported tree is one
    // level deep.
    QList<MenuLayoutItem> children;
};

// One entry of what GetGroupProperties answers: an item's id with those of its properties that
// were asked for.
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

struct MenuItemPropertyNames {
    int id = 0;
    QStringList names;
};
using MenuItemPropertyNamesList = QList<MenuItemPropertyNames>;

// One entry of the list EventGroup takes. The stream operators below read and write the fields in
// this order, which is also their order on the bus.
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

}  // namespace orvetto

// Declared outside the namespace, as the macro requires, and ahead of the operators, where
// QVariant::fromValue already needs the type.
Q_DECLARE_METATYPE(orvetto::MenuLayoutItem)
Q_DECLARE_METATYPE(orvetto::MenuItemProperties)
Q_DECLARE_METATYPE(orvetto::MenuItemPropertyNames)
Q_DECLARE_METATYPE(orvetto::MenuEvent)

namespace orvetto {

// Written as id, property map and array of variants. A D-Bus signature cannot contain itself, so a
// child goes inside a variant rather than directly as a nested structure; marshalling that variant
// calls this operator again for the child.
QDBusArgument& operator<<(QDBusArgument& out, const MenuLayoutItem& item) {
    out.beginStructure();
    out << item.id << item.properties;
    // The element type is named up front, so an item without children still writes an array with a
    // complete signature.
    out.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayoutItem& child : item.children) {
        out << QDBusVariant(QVariant::fromValue(child));
    }
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayoutItem& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    in.beginArray();
    // The target may hold items from earlier use; without this the children read would be added to
    // them.
    item.children.clear();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        MenuLayoutItem childItem;
        // A structure that arrives inside a variant is still an unread QDBusArgument, so it is
        // extracted here, by this same operator, down to the items without children.
        qvariant_cast<QDBusArgument>(child.variant()) >> childItem;
        item.children.append(childItem);
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuItemProperties& item) {
    out.beginStructure();
    out << item.id << item.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemProperties& item) {
    in.beginStructure();
    in >> item.id >> item.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuItemPropertyNames& item) {
    out.beginStructure();
    out << item.id << item.names;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuItemPropertyNames& item) {
    in.beginStructure();
    in >> item.id >> item.names;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const MenuEvent& event) {
    out.beginStructure();
    out << event.id << event.eventId << event.data << event.timestamp;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuEvent& event) {
    in.beginStructure();
    in >> event.id >> event.eventId >> event.data >> event.timestamp;
    in.endStructure();
    return in;
}

namespace {

// A list is registered under the name the adaptor's signatures give it too.
template <typename List>
void RegisterList(const char* name) {
    // The element goes first: the list's D-Bus signature is built from that of its element.
    qDBusRegisterMetaType<typename List::value_type>();
    qDBusRegisterMetaType<List>();
    qRegisterMetaType<List>(name);
}

void RegisterTypes() {
    RegisterList<MenuItemPropertiesList>("orvetto::MenuItemPropertiesList");
    RegisterList<MenuItemPropertyNamesList>("orvetto::MenuItemPropertyNamesList");
    RegisterList<MenuEventList>("orvetto::MenuEventList");
    qDBusRegisterMetaType<MenuLayoutItem>();
}

// The menu's own mnemonics are '&'; the exported label marks them with '_' and doubles a '_'.
QString ExportedLabel(QString text) {
    // The order matters. Underscores are doubled before any '&' turns into one, and "&&" is parked
    // as \x01 so that the single '&' step passes it by. "&Save_as && quit" becomes "&Save__as &&
    // quit", then "_Save__as \x01 quit", and at last "_Save__as & quit".
    text.replace('_', QStringLiteral("__"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.replace('&', '_');
    text.replace('\x01', '&');
    return text;
}

}  // namespace

// The icon's menu on the bus: the menu's actions as items 1, 2, … of item 0, the menu itself.
class MenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    // Watches the actions the menu has at this moment, so the menu is to be filled before it is
    // exported. The menu is borrowed and must outlive the adaptor, and aboutToShow must hold a
    // callable, since it is called unchecked.
    MenuAdaptor(QObject* holder, QMenu* menu, std::function<void()> aboutToShow)
        : QDBusAbstractAdaptor(holder), menu_(menu), aboutToShow_(std::move(aboutToShow)) {
        for (QAction* action : menu_->actions()) {
            connect(action, &QAction::changed, this, [this] {
                // Raised before the signal, so a panel that answers with GetLayout gets the number
                // just announced. Parent 0 means the whole menu is to be read again.
                ++revision_;
                emit LayoutUpdated(revision_, 0);
            });
        }
    }

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public slots:
    // The revision is the first value of the reply and layout the second. Depth 0 gives the item
    // alone; any other depth, negative ones included, gives item 0 its whole list, as there is no
    // deeper level. An unknown id comes back with no properties and no children.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   orvetto::MenuLayoutItem& layout) {
        layout = {parentId, Properties(parentId, propertyNames), {}};
        if (parentId == 0 && recursionDepth != 0) {
            for (int id = 1; id <= menu_->actions().size(); ++id) {
                layout.children.append({id, Properties(id, propertyNames), {}});
            }
        }
        return revision_;
    }

    orvetto::MenuItemPropertiesList GetGroupProperties(const QList<int>& ids,
                                                       const QStringList& propertyNames) {
        MenuItemPropertiesList found;
        // Walks the menu's ids rather than the requested ones, so the answer is in ascending
        // order, without repeats or unknown ids. With three actions, a request for 3, 1, 3, 99
        // yields 1 and 3; an empty request yields 0 to 3.
        for (int id = 0; id <= menu_->actions().size(); ++id) {
            if (ids.isEmpty() || ids.contains(id)) {
                found.append({id, Properties(id, propertyNames)});
            }
        }
        return found;
    }

    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(Properties(id, {name}).value(name));
    }

    void Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/) {
        // After the reply: the item may open a box that waits for the user.
        if (QAction* action = ActionOf(id); action != nullptr && eventId == u"clicked") {
            // Queued on the action, so the call is dropped if the action is destroyed first.
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
    }

    QList<int> EventGroup(const orvetto::MenuEventList& events) {
        QList<int> unknown;
        for (const MenuEvent& event : events) {
            // Item 0 has no action yet is a known id. With three actions, events for 0, 2 and 7
            // return just 7.
            if (ActionOf(event.id) == nullptr && event.id != 0) {
                unknown.append(event.id);
            }
            Event(event.id, event.eventId, event.data, event.timestamp);
        }
        return unknown;
    }

    // The callback runs before the reply. False tells the panel it need not fetch the layout for
    // this call; changes the callback makes to watched actions are announced through
    // LayoutUpdated.
    bool AboutToShow(int id) {
        if (id == 0) {
            aboutToShow_();
        }
        return false;
    }

    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        idErrors.clear();
        for (int id : ids) {
            AboutToShow(id);
        }
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const orvetto::MenuItemPropertiesList& updated,
                                const orvetto::MenuItemPropertyNamesList& removed);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // An id is a position counted from 1, looked up afresh at each call, so inserting or removing
    // an action shifts the ids after it. Item 0 and ids out of range give null.
    QAction* ActionOf(int id) const {
        const QList<QAction*> actions = menu_->actions();
        return id >= 1 && id <= actions.size() ? actions.at(id - 1) : nullptr;
    }

    // Collects all the item's properties, then narrows them to the names asked for; no names means
    // all of them. A name the item lacks, such as "label" on a separator, is left out, and an
    // unknown id gives an empty map.
    QVariantMap Properties(int id, const QStringList& names) const {
        QVariantMap all;
        if (id == 0) {
            all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        } else if (const QAction* action = ActionOf(id)) {
            if (action->isSeparator()) {
                all.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                all.insert(QStringLiteral("label"), ExportedLabel(action->text()));
            }
            all.insert(QStringLiteral("enabled"), action->isEnabled());
            all.insert(QStringLiteral("visible"), action->isVisible());
        }
        if (names.isEmpty()) {
            return all;
        }
        QVariantMap asked;
        for (const QString& name : names) {
            if (all.contains(name)) {
                asked.insert(name, all.value(name));
            }
        }
        return asked;
    }

    QMenu* menu_;
    std::function<void()> aboutToShow_;
    uint revision_ = 1;
};

QDBusAbstractAdaptor* ExportMenu(QObject* holder, QMenu* menu, std::function<void()> aboutToShow) {
    // The types must be known to the bus before a call can reach the adaptor. Repeating this on a
    // later export does no harm.
    RegisterTypes();
    // The holder becomes the adaptor's parent and deletes it, so the caller must not.
    return new MenuAdaptor(holder, menu, std::move(aboutToShow));
}

}  // namespace orvetto

#include "DBusMenu.moc"
