// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QStandardPaths>
#include <QtEndian>

#include "ui/DBusMenu.h"
#include "ui/StatusNotifierItem.h"

namespace orvetto {

// An icon's picture as the item's protocol carries it: ARGB32 pixels in network byte order.
struct IconPixmap {
    // Sizes are in pixels, and argb holds width * height * 4 bytes, row after row without padding:
    // a 16 × 16 picture takes 1024.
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

}  // namespace orvetto

// The macro specialises a Qt template, so it has to stand outside the namespace.
Q_DECLARE_METATYPE(orvetto::IconPixmap)
Q_DECLARE_METATYPE(orvetto::ItemToolTip)

namespace orvetto {

// The field order is the wire format, the D-Bus structure (iiay). The reading operator below must
// keep the same order, and registering the type needs both operators.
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

// This goes out as (sa(iiay)ss); the list inside relies on the IconPixmap operators above.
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
namespace {

// One string serves as the watcher's bus name, its interface and the interface named in the
// property question.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
// How long the start waits for a watcher's answer before it takes the tray's icon instead.
constexpr int kStartQuestionMs = 2000;
// The longest running time the label is sized for.
const QString kLabelGuide = QStringLiteral("0:00:00");

// The list is registered under the name the adaptor's properties give it too.
void RegisterTypes() {
    // QtDBus can marshal only types it knows, so this runs before the objects carrying them are
    // registered.
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmapList>();
    qRegisterMetaType<IconPixmapList>("orvetto::IconPixmapList");
    qDBusRegisterMetaType<ItemToolTip>();
}

// The icon's name where it is installed in the icon theme every desktop falls back to; a copy
// that is not installed has none, and the panel draws the pictures.
QString InstalledIconName() {
    // The file is looked up in each generic data directory, for example
    // /usr/share/icons/hicolor/scalable/apps/orvetto.svg, but what is returned is the bare theme
    // name, not the path.
    const QString name = QStringLiteral("orvetto");
    const QString file = QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(name);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty() ? QString()
                                                                                       : name;
}

IconPixmapList Pixmaps(const QIcon& icon) {
    IconPixmapList pixmaps;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        // The format is not premultiplied, so each pixel reads as 0xAARRGGBB. The icon may give
        // another size than the one asked for, hence the image's own width and height are used
        // below.
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon with nothing to draw at this size gives a null image, so the list may come out
        // shorter, or empty.
        if (image.isNull()) {
            continue;
        }
        IconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        // Rows are fetched one by one because a QImage may pad its lines, while the output has no
        // gaps. On any machine the pixel 0x80FF0000 is written as the bytes 80 FF 00 00.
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
    // The adaptor is a child of the holder, which is the object registered on the bus and which
    // also deletes it. The item is kept by reference and must outlive the adaptor.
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
        // The icon never changes after construction, so the pictures are kept for good. An icon
        // that yields none is tried again at each request.
        if (pixmaps_.isEmpty()) {
            pixmaps_ = Pixmaps(icon_);
        }
        return pixmaps_;
    }
    // One getter answers for all the name and path properties that this item leaves blank.
    QString NoIconName() const { return {}; }
    IconPixmapList NoPixmap() const { return {}; }
    // The text is read from the item at each request, so NewToolTip need carry no value: the panel
    // reads the property again.
    ItemToolTip ToolTip() const { return {{}, {}, Title(), item_.ToolTipText()}; }
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(kMenuPath); }
    QString XAyatanaLabel() const { return item_.Label(); }
    QString XAyatanaLabelGuide() const { return kLabelGuide; }

public slots:
    void Activate(int /*x*/, int /*y*/) { emit item_.Activated(); }
    void ContextMenu(int x, int y) { emit item_.MenuAsked({x, y}); }
    // Empty, yet declared, so that a panel's call gets a normal reply rather than an
    // unknown-method error.
    void SecondaryActivate(int /*x*/, int /*y*/) {}
    // The token that lets the window opened next take the focus on Wayland.
    void ProvideXdgActivationToken(const QString& token) {
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    }
    void Scroll(int /*delta*/, const QString& /*orientation*/) {}

signals:
    // QtDBus relays an adaptor's signals to the bus once its holder is registered, so emitting one
    // is all it takes. Their names and arguments belong to the interface.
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
        // Without a session bus itemAdaptor_ stays null, which the change notices below check for.
        if (!bus_.isConnected()) {
            return;
        }
        RegisterTypes();
        // Each bus path gets its own holder, a child of this object, so the adaptors go when the
        // Bus goes.
        auto* itemHolder = new QObject(this);
        itemAdaptor_ = new ItemAdaptor(itemHolder, item, icon);
        auto* menuHolder = new QObject(this);
        ExportMenu(menuHolder, menu, [&item] { emit item.MenuAboutToShow(); });
        // If either path is refused, the name is not claimed and no watcher is told of the item.
        if (!bus_.registerObject(kItemPath, itemHolder) ||
            !bus_.registerObject(kMenuPath, menuHolder)) {
            return;
        }
        // The name is claimed after the objects are in place, so a caller who sees it finds them
        // answering.
        bus_.registerService(name_);
        auto* watcher =
            new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        // An empty new owner means the watcher has gone. Any other is a watcher that has just
        // started or taken over and knows nothing of this item, so it is registered again.
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    item_.watcherThere_ = !owner.isEmpty();
                    if (owner.isEmpty()) {
                        item_.SetHeld(false);
                    } else {
                        Register();
                    }
                });
        // Both signals lead to the same fresh question: when one host leaves, another may still be
        // there, so the signal alone does not settle the state.
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            bus_.connect(kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this,
                         SLOT(AskForHost()));
        }
        // Asked after the owner watch is set up, so a watcher that appears in between is not
        // missed.
        item_.watcherThere_ = bus_.interface()->isServiceRegistered(kWatcher);
        if (item_.watcherThere_) {
            // Before the item is registered no host calls it, so the start may wait for the
            // answer: the start then knows whether it may stay in the tray.
            item_.held_ = HostRegisteredNow();
            Register();
        }
    }

    // The session connection is shared and outlives this object, so the paths and the name must be
    // given back explicitly.
    ~Bus() override {
        bus_.unregisterObject(kItemPath);
        bus_.unregisterObject(kMenuPath);
        bus_.unregisterService(name_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Only the name is dropped; the objects stay until destruction, and held_ is left as it was.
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
            // Get wraps the property in a variant, which is unpacked here. An error reply or one
            // without arguments counts as no host.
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
        // The question must not launch a watcher merely by being asked; the same holds for the
        // registration.
        get.setAutoStartService(false);
        return get;
    }

    // Blocks the calling thread for at most kStartQuestionMs; a timeout or an error makes the
    // reply invalid and gives false.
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
        // Being registered is not enough to be shown, so success leads on to the question about a
        // host. A refusal clears the held state, even if the start had found a host.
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
        // As a child of the Bus the pending call is deleted with it, so no answer reaches a
        // destroyed object.
        auto* pending = new QDBusPendingCallWatcher(call, this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [answered](QDBusPendingCallWatcher* finished) {
                    // The watcher is still emitting its signal here, so it is deleted later, from
                    // the event loop; its reply therefore stays readable on the next line.
                    finished->deleteLater();
                    answered(finished->reply());
                });
    }

    StatusNotifierItem& item_;
    QDBusConnection bus_;
    QString name_;
    ItemAdaptor* itemAdaptor_ = nullptr;
};

// The Bus constructor already writes held_ and watcherThere_, so both must be declared before
// bus_; otherwise their own initialisation would come afterwards and undo it.
StatusNotifierItem::StatusNotifierItem(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent), bus_(std::make_unique<Bus>(*this, icon, menu)) {}

// Defined here, where Bus is a complete type, as the unique_ptr needs for deleting it.
StatusNotifierItem::~StatusNotifierItem() = default;

// Repeated answers are common, since each host signal asks again; HeldChanged is emitted only when
// the state really turns.
void StatusNotifierItem::SetHeld(bool held) {
    if (held_ != held) {
        held_ = held;
        emit HeldChanged(held);
    }
}

void StatusNotifierItem::Withdraw() {
    bus_->Withdraw();
}

// The text is stored before the notice goes out, so a panel that reads at once gets the new one.
// An unchanged text causes no bus traffic.
void StatusNotifierItem::SetToolTipText(const QString& text) {
    if (toolTipText_ != text) {
        toolTipText_ = text;
        bus_->ToolTipChanged();
    }
}

// LabelChanged reads the label back from the item to send it with the signal, so it must be stored
// first.
void StatusNotifierItem::SetLabel(const QString& label) {
    if (label_ != label) {
        label_ = label;
        bus_->LabelChanged();
    }
}

}  // namespace orvetto

#include "StatusNotifierItemLinux.moc"
