// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QStandardPaths>
#include <QtEndian>

#include "ui/StatusNotifierItem.h"

namespace orvetto {

// An icon's picture as the item's protocol carries it: ARGB32 pixels in network byte order.
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using IconPixmapList = QList<IconPixmap>;

struct ItemToolTip {
    QString iconName;
    IconPixmapList pixmaps;
    QString title;
    QString text;
};

// A menu item with its properties and, for the menu itself, its items.
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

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

struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

}  // namespace orvetto

Q_DECLARE_METATYPE(orvetto::IconPixmap)
Q_DECLARE_METATYPE(orvetto::ItemToolTip)
Q_DECLARE_METATYPE(orvetto::MenuLayoutItem)
Q_DECLARE_METATYPE(orvetto::MenuItemProperties)
Q_DECLARE_METATYPE(orvetto::MenuItemPropertyNames)
Q_DECLARE_METATYPE(orvetto::MenuEvent)

namespace orvetto {

QDBusArgument& operator<<(QDBusArgument& out, const IconPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, IconPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const ItemToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ItemToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

// A menu's items travel as variants, each holding an item of the same kind.
QDBusArgument& operator<<(QDBusArgument& out, const MenuLayoutItem& item) {
    out.beginStructure();
    out << item.id << item.properties;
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
    item.children.clear();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        MenuLayoutItem childItem;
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

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
// How long the start waits for a watcher's answer before it takes the tray's icon instead.
constexpr int kStartQuestionMs = 2000;
// The longest running time the label is sized for.
const QString kLabelGuide = QStringLiteral("0:00:00");

// A list is registered under the name the adaptors' signatures give it too.
template <typename List>
void RegisterList(const char* name) {
    qDBusRegisterMetaType<typename List::value_type>();
    qDBusRegisterMetaType<List>();
    qRegisterMetaType<List>(name);
}

void RegisterTypes() {
    RegisterList<IconPixmapList>("orvetto::IconPixmapList");
    RegisterList<MenuItemPropertiesList>("orvetto::MenuItemPropertiesList");
    RegisterList<MenuItemPropertyNamesList>("orvetto::MenuItemPropertyNamesList");
    RegisterList<MenuEventList>("orvetto::MenuEventList");
    qDBusRegisterMetaType<ItemToolTip>();
    qDBusRegisterMetaType<MenuLayoutItem>();
}

// The icon's name where it is installed in the icon theme every desktop falls back to; a copy
// that is not installed has none, and the panel draws the pictures.
QString InstalledIconName() {
    const QString name = QStringLiteral("orvetto");
    const QString file = QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(name);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty() ? QString()
                                                                                       : name;
}

IconPixmapList Pixmaps(const QIcon& icon) {
    IconPixmapList pixmaps;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            continue;
        }
        IconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                *out++ = qToBigEndian<quint32>(line[x]);
            }
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// The menu's own mnemonics are '&'; the exported label marks them with '_' and doubles a '_'.
QString ExportedLabel(QString text) {
    text.replace('_', QStringLiteral("__"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.replace('&', '_');
    text.replace('\x01', '&');
    return text;
}

}  // namespace

// The item's interface on the bus: what the panel reads of the icon and how it reports clicks.
class ItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(orvetto::IconPixmapList IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ NoIconName)
    Q_PROPERTY(orvetto::IconPixmapList OverlayIconPixmap READ NoPixmap)
    Q_PROPERTY(QString AttentionIconName READ NoIconName)
    Q_PROPERTY(orvetto::IconPixmapList AttentionIconPixmap READ NoPixmap)
    Q_PROPERTY(QString AttentionMovieName READ NoIconName)
    Q_PROPERTY(orvetto::ItemToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
    Q_PROPERTY(QString IconThemePath READ NoIconName)
    Q_PROPERTY(QString XAyatanaLabel READ XAyatanaLabel)
    Q_PROPERTY(QString XAyatanaLabelGuide READ XAyatanaLabelGuide)

public:
    ItemAdaptor(QObject* holder, StatusNotifierItem& item, QIcon icon)
        : QDBusAbstractAdaptor(holder),
          item_(item),
          iconName_(InstalledIconName()),
          icon_(std::move(icon)) {}

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QStringLiteral("orvetto"); }
    QString Title() const { return QStringLiteral("Orvetto"); }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString IconName() const { return iconName_; }
    // Drawn when a panel first asks for them, not at the start.
    IconPixmapList IconPixmap() const {
        if (pixmaps_.isEmpty()) {
            pixmaps_ = Pixmaps(icon_);
        }
        return pixmaps_;
    }
    QString NoIconName() const { return {}; }
    IconPixmapList NoPixmap() const { return {}; }
    ItemToolTip ToolTip() const { return {{}, {}, Title(), item_.ToolTipText()}; }
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(kMenuPath); }
    QString XAyatanaLabel() const { return item_.Label(); }
    QString XAyatanaLabelGuide() const { return kLabelGuide; }

public slots:
    void Activate(int /*x*/, int /*y*/) { emit item_.Activated(); }
    void ContextMenu(int x, int y) { emit item_.MenuAsked({x, y}); }
    void SecondaryActivate(int /*x*/, int /*y*/) {}
    // The token that lets the window opened next take the focus on Wayland.
    void ProvideXdgActivationToken(const QString& token) {
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    }
    void Scroll(int /*delta*/, const QString& /*orientation*/) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    StatusNotifierItem& item_;
    QString iconName_;
    QIcon icon_;
    mutable IconPixmapList pixmaps_;
};

// The icon's menu on the bus: the menu's actions as items 1, 2, … of item 0, the menu itself.
class MenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    MenuAdaptor(QObject* holder, StatusNotifierItem& item, QMenu* menu)
        : QDBusAbstractAdaptor(holder), item_(item), menu_(menu) {
        for (QAction* action : menu_->actions()) {
            connect(action, &QAction::changed, this, [this] {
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
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        }
    }

    QList<int> EventGroup(const orvetto::MenuEventList& events) {
        QList<int> unknown;
        for (const MenuEvent& event : events) {
            if (ActionOf(event.id) == nullptr && event.id != 0) {
                unknown.append(event.id);
            }
            Event(event.id, event.eventId, event.data, event.timestamp);
        }
        return unknown;
    }

    bool AboutToShow(int id) {
        if (id == 0) {
            emit item_.MenuAboutToShow();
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
    QAction* ActionOf(int id) const {
        const QList<QAction*> actions = menu_->actions();
        return id >= 1 && id <= actions.size() ? actions.at(id - 1) : nullptr;
    }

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

    StatusNotifierItem& item_;
    QMenu* menu_;
    uint revision_ = 1;
};

// The item's name and objects on the session bus, and its registration with the watcher.
class StatusNotifierItem::Bus final : public QObject {
    Q_OBJECT

public:
    Bus(StatusNotifierItem& item, const QIcon& icon, QMenu* menu)
        : item_(item),
          bus_(QDBusConnection::sessionBus()),
          // Qt's own tray items are numbered from 1 after the process.
          name_(QStringLiteral("org.kde.StatusNotifierItem-%1-0")
                    .arg(QCoreApplication::applicationPid())) {
        if (!bus_.isConnected()) {
            return;
        }
        RegisterTypes();
        auto* itemHolder = new QObject(this);
        itemAdaptor_ = new ItemAdaptor(itemHolder, item, icon);
        auto* menuHolder = new QObject(this);
        new MenuAdaptor(menuHolder, item, menu);
        if (!bus_.registerObject(kItemPath, itemHolder) ||
            !bus_.registerObject(kMenuPath, menuHolder)) {
            return;
        }
        bus_.registerService(name_);
        auto* watcher =
            new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    item_.watcherThere_ = !owner.isEmpty();
                    if (owner.isEmpty()) {
                        item_.SetHeld(false);
                    } else {
                        Register();
                    }
                });
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            bus_.connect(kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this,
                         SLOT(AskForHost()));
        }
        item_.watcherThere_ = bus_.interface()->isServiceRegistered(kWatcher);
        if (item_.watcherThere_) {
            // Before the item is registered no host calls it, so the start may wait for the
            // answer: the window then knows at its first paint whether it may hide.
            item_.held_ = HostRegisteredNow();
            Register();
        }
    }

    ~Bus() override {
        bus_.unregisterObject(kItemPath);
        bus_.unregisterObject(kMenuPath);
        bus_.unregisterService(name_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    void Withdraw() { bus_.unregisterService(name_); }
    void ToolTipChanged() {
        if (itemAdaptor_ != nullptr) {
            emit itemAdaptor_->NewToolTip();
        }
    }
    void LabelChanged() {
        if (itemAdaptor_ != nullptr) {
            emit itemAdaptor_->XAyatanaNewLabel(item_.Label(), kLabelGuide);
        }
    }

public slots:
    // Asked without waiting: the host may be calling the item at the same moment.
    void AskForHost() {
        QDBusMessage get = HostQuestion();
        Await(bus_.asyncCall(get), [this](const QDBusMessage& reply) {
            item_.SetHeld(
                reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool());
        });
    }

private:
    static QDBusMessage HostQuestion() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
        get.setAutoStartService(false);
        return get;
    }

    bool HostRegisteredNow() {
        const QDBusReply<QVariant> reply =
            bus_.call(HostQuestion(), QDBus::Block, kStartQuestionMs);
        return reply.isValid() && reply.value().toBool();
    }

    void Register() {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisterStatusNotifierItem"));
        call << name_;
        call.setAutoStartService(false);
        Await(bus_.asyncCall(call), [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) {
                AskForHost();
            } else {
                item_.SetHeld(false);
            }
        });
    }

    template <typename Answered>
    void Await(const QDBusPendingCall& call, Answered answered) {
        auto* pending = new QDBusPendingCallWatcher(call, this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [answered](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    answered(finished->reply());
                });
    }

    StatusNotifierItem& item_;
    QDBusConnection bus_;
    QString name_;
    ItemAdaptor* itemAdaptor_ = nullptr;
};

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent), bus_(std::make_unique<Bus>(*this, icon, menu)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::SetHeld(bool held) {
    if (held_ != held) {
        held_ = held;
        emit HeldChanged(held);
    }
}

void StatusNotifierItem::Withdraw() {
    bus_->Withdraw();
}

void StatusNotifierItem::SetToolTipText(const QString& text) {
    if (toolTipText_ != text) {
        toolTipText_ = text;
        bus_->ToolTipChanged();
    }
}

void StatusNotifierItem::SetLabel(const QString& label) {
    if (label_ != label) {
        label_ = label;
        bus_->LabelChanged();
    }
}

}  // namespace orvetto

#include "StatusNotifierItemLinux.moc"
