// A stand-in Zoom that publishes an accessibility tree on the AT-SPI bus. It speaks the AT-SPI protocol
// itself over D-Bus, because Qt 6.4 publishes no accessible ids. The tree:
//
//   application "zoom"
//     frame "Zoom Meeting", id "zm.meeting.window.main"
//       menu bar: menus "Meeting", "View"
//       panel
//         push button "Meeting information", id "MeetingTopBarInfoButton", description = the topic
//     window "Meeting information" (only while the popover is open)
//       label "Meeting ID: 852 1234 5678", label "Passcode: 482913"
//
// Pressing the button opens the popover, pressing it again closes it; every press prints "pressed N".
// Prints "ready" once the application is registered. Quits when standard input closes.
// Usage: presence_atspi_helper TOPIC
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

// How AT-SPI names an object across processes: the bus name of its owner and the path there, on
// the wire (so).
struct Reference {
    QString service;
    QDBusObjectPath path;
};

// One entry of the GetActions reply, on the wire (sss).
struct ActionInfo {
    QString name;
    QString localizedName;
    QString keyBinding;
};

// A relation type and the objects it points to, on the wire (ua(so)). It is needed only to give
// the empty GetRelationSet reply its type.
struct Relation {
    uint type = 0;
    QList<Reference> targets;
};

// One entry of the bulk cache that libatspi asks an application for; this application sends none.
struct CacheItem {
    // Although no item is sent, the fields still matter: the type of the empty list in the reply
    // is derived from them, in the order in which the operators below stream them.
    Reference object, application, parent;
    int indexInParent = 0;
    int childCount = 0;
    QStringList interfaces;
    QString name;
    uint role = 0;
    QString description;
    QList<uint> states;
};

} // namespace

// The macro has to stand in the global namespace, so the unnamed one is closed above and opened
// again after the stream operators.
Q_DECLARE_METATYPE(Reference)
Q_DECLARE_METATYPE(ActionInfo)
Q_DECLARE_METATYPE(Relation)
Q_DECLARE_METATYPE(CacheItem)

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
    // The order of the fields between begin and end is the wire format; the reading operator has
    // to keep the same order.
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const ActionInfo& action) {
    argument.beginStructure();
    argument << action.name << action.localizedName << action.keyBinding;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, ActionInfo& action) {
    argument.beginStructure();
    argument >> action.name >> action.localizedName >> action.keyBinding;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const Relation& relation) {
    argument.beginStructure();
    // The targets go through the list streaming of QtDBus, which in turn uses the operator for
    // Reference.
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Relation& relation) {
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}

// Qt works out the D-Bus signature of a type by running its writing operator, so this one is used
// even though no item goes out.
QDBusArgument& operator<<(QDBusArgument& argument, const CacheItem& item) {
    argument.beginStructure();
    argument << item.object << item.application << item.parent << item.indexInParent << item.childCount
             << item.interfaces << item.name << item.role << item.description << item.states;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, CacheItem& item) {
    argument.beginStructure();
    argument >> item.object >> item.application >> item.parent >> item.indexInParent >> item.childCount >>
        item.interfaces >> item.name >> item.role >> item.description >> item.states;
    argument.endStructure();
    return argument;
}

namespace {

// This path lies beside the accessible objects but under the same registered subtree, so
// handleMessage() has to tell it apart.
const QString cachePath = QStringLiteral("/org/a11y/atspi/cache");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString applicationInterface = QStringLiteral("org.a11y.atspi.Application");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");

// Roles and states as AT-SPI numbers them.
constexpr uint roleFrame = 23;
constexpr uint roleLabel = 29;
constexpr uint roleMenu = 33;
constexpr uint roleMenuBar = 34;
constexpr uint rolePanel = 39;
constexpr uint rolePushButton = 43;
constexpr uint roleWindow = 69;
constexpr uint roleApplication = 75;
// Bit n of the state set stands for state n. These four all fall into the first of the two 32-bit
// words that GetState returns and add up to 0x43000100.
constexpr uint stateBits =
    (1u << 8) | (1u << 24) | (1u << 25) | (1u << 30); // enabled sensitive showing visible

// An element of the tree. `parent` and `children` are positions in AccessibleTree::nodes_, with -1
// as the parent of the root; `pressable` decides whether the Action interface is offered.
struct Node {
    uint role = 0;
    QString name;
    QString description;
    QString accessibleId;
    int parent = -1;
    QList<int> children;
    bool pressable = false;
};

// Serves the whole tree from one object: handleMessage() turns the path of a call into a position
// in nodes_, answer() picks the reply by interface and member, and property() supplies the values
// for Properties.Get. The only thing that changes the tree is press().
class AccessibleTree final : public QDBusVirtualObject {
public:
    explicit AccessibleTree(const QString& topic) {
        // The position in this list is the identity of a node: it forms the object path, and
        // `parent` and `children` refer to it. Inserting an entry shifts all later ones, so those
        // numbers and `popover` have to follow. Node 7 names node 0 as its parent but is missing
        // from the children there, which is the closed state of the popover.
        nodes_ = {
            {roleApplication, QStringLiteral("zoom"), {}, {}, -1, {1}, false},
            {roleFrame,
             QStringLiteral("Zoom Meeting"),
             {},
             QStringLiteral("zm.meeting.window.main"),
             0,
             {2, 5},
             false},
            {roleMenuBar, {}, {}, {}, 1, {3, 4}, false},
            {roleMenu, QStringLiteral("Meeting"), {}, {}, 2, {}, false},
            {roleMenu, QStringLiteral("View"), {}, {}, 2, {}, false},
            {rolePanel, {}, {}, {}, 1, {6}, false},
            {rolePushButton,
             QStringLiteral("Meeting information"),
             topic,
             QStringLiteral("MeetingTopBarInfoButton"),
             5,
             {},
             true},
            {roleWindow, QStringLiteral("Meeting information"), {}, {}, 0, {8, 9}, false},
            {roleLabel, QStringLiteral("Meeting ID: 852 1234 5678"), {}, {}, 7, {}, false},
            {roleLabel, QStringLiteral("Passcode: 482913"), {}, {}, 7, {}, false},
        };
    }

    // Given as the parent of the root, which has none among the nodes.
    Reference registryParent{QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath(rootPath)};

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the call has been answered; false, for a path that is no
    // node, leaves the error reply to QtDBus.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.path() == cachePath) {
            // Whatever the member, a call on the cache path gets an empty list, wrapped with its
            // element type so that the reply keeps its signature.
            connection.send(message.createReply(QVariantList{QVariant::fromValue(QList<CacheItem>{})}));
            return true;
        }
        const int index = indexOf(message.path());
        if (index < 0) {
            return false;
        }
        // No value means the call is not supported. The caller then gets an error at once instead
        // of waiting for its timeout, and the log line shows which call a client expected.
        const std::optional<QVariantList> reply = answer(index, message);
        if (!reply) {
            // Without a private bus address libatspi keeps using the accessibility bus, as intended.
            if (message.member() != QLatin1String("GetApplicationBusAddress")) {
                std::fprintf(stderr, "atspi helper: unhandled %s.%s on %s\n", qPrintable(message.interface()),
                             qPrintable(message.member()), qPrintable(message.path()));
            }
            connection.send(
                message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not supported")));
            return true;
        }
        connection.send(message.createReply(*reply));
        return true;
    }

private:
    // Node 6 becomes /org/a11y/atspi/accessible/6, while node 0 has the fixed name `root`.
    static QString pathOf(int index) {
        return index == 0 ? rootPath : QStringLiteral("/org/a11y/atspi/accessible/%1").arg(index);
    }
    // The inverse of pathOf(), -1 for anything that is no node. A final 0 is refused as well, so
    // the root can be reached under one path only.
    int indexOf(const QString& path) const {
        if (!path.startsWith(QLatin1String("/org/a11y/atspi/accessible/"))) {
            return -1;
        }
        if (path == rootPath) {
            return 0;
        }
        bool ok = false;
        const int index = path.section(QLatin1Char('/'), -1).toInt(&ok);
        return ok && index > 0 && index < nodes_.size() ? index : -1;
    }
    Reference referenceTo(int index) const {
        // Looks the connection up by the name that main() gives it, so both strings must match.
        // The base service is the unique name of this process on that bus.
        return Reference{QDBusConnection(QStringLiteral("a11y")).baseService(),
                         QDBusObjectPath(pathOf(index))};
    }
    QVariant parentOf(int index) const {
        return QVariant::fromValue(nodes_[index].parent < 0 ? registryParent
                                                            : referenceTo(nodes_[index].parent));
    }
    // Has to agree with answer(): a client goes by this list when it decides which interfaces to
    // call.
    QStringList interfacesOf(int index) const {
        QStringList interfaces{accessibleInterface, componentInterface};
        if (index == 0) {
            interfaces.append(applicationInterface);
        }
        if (nodes_[index].pressable) {
            interfaces.append(actionInterface);
        }
        return interfaces;
    }

    // An empty result means that the interface has no such property here, which answer() turns
    // into an error; an empty string is a valid value and is sent as such.
    std::optional<QVariant> property(int index, const QString& interface, const QString& name) const {
        const Node& node = nodes_[index];
        if (interface == accessibleInterface) {
            if (name == QLatin1String("Name")) {
                return node.name;
            }
            if (name == QLatin1String("Description")) {
                return node.description;
            }
            if (name == QLatin1String("AccessibleId")) {
                return node.accessibleId;
            }
            if (name == QLatin1String("ChildCount")) {
                // The cast fixes the type on the wire: size() is 64 bits wide on 64-bit Qt 6 and
                // would travel as another D-Bus type than a 32-bit integer.
                return static_cast<int>(node.children.size());
            }
            if (name == QLatin1String("Parent")) {
                return parentOf(index);
            }
            if (name == QLatin1String("Locale") || name == QLatin1String("HelpText")) {
                return QString();
            }
        }
        if (interface == applicationInterface) {
            if (name == QLatin1String("ToolkitName")) {
                return QStringLiteral("WendrelTest");
            }
            if (name == QLatin1String("Version")) {
                return QStringLiteral("1.0");
            }
            if (name == QLatin1String("AtspiVersion")) {
                return QStringLiteral("2.1");
            }
            if (name == QLatin1String("Id")) {
                return 1;
            }
        }
        if (interface == actionInterface && name == QLatin1String("NActions")) {
            return node.pressable ? 1 : 0;
        }
        return std::nullopt;
    }

    // Returns the output arguments of the call, an empty list for a call without any, or no value
    // for one that is not supported. `node` stays valid throughout, since nodes_ itself never
    // grows or shrinks after construction.
    std::optional<QVariantList> answer(int index, const QDBusMessage& message) {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        Node& node = nodes_[index];
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (member == QLatin1String("Get") && arguments.size() == 2) {
                if (const auto value = property(index, arguments[0].toString(), arguments[1].toString())) {
                    // Properties.Get returns a variant, so the value is wrapped once more;
                    // otherwise it would go out as its bare type.
                    return QVariantList{QVariant::fromValue(QDBusVariant(*value))};
                }
            }
            if (member == QLatin1String("Set")) {
                // libatspi numbers the application; nothing here depends on it.
                return QVariantList{};
            }
            return std::nullopt;
        }
        if (message.interface() == accessibleInterface) {
            if (member == QLatin1String("GetChildAtIndex") && !arguments.isEmpty()) {
                // The argument counts within the children of this node, not within nodes_: child 1
                // of the frame is node 5. For the root, child 1 exists only while the popover is
                // open.
                const int child = arguments[0].toInt();
                if (child < 0 || child >= node.children.size()) {
                    return std::nullopt;
                }
                return QVariantList{QVariant::fromValue(referenceTo(node.children[child]))};
            }
            if (member == QLatin1String("GetChildren")) {
                QList<Reference> children;
                for (const int child : node.children) {
                    children.append(referenceTo(child));
                }
                return QVariantList{QVariant::fromValue(children)};
            }
            if (member == QLatin1String("GetIndexInParent")) {
                // Node 5 gives 1, its place in {2, 5}. The popover gives -1 while it is closed,
                // because the root does not list it then.
                return QVariantList{
                    node.parent < 0 ? 0 : static_cast<int>(nodes_[node.parent].children.indexOf(index))};
            }
            if (member == QLatin1String("GetRole")) {
                return QVariantList{node.role};
            }
            if (member == QLatin1String("GetRoleName") || member == QLatin1String("GetLocalizedRoleName")) {
                // Only a number in words, such as `role 43` for the button; the role itself is
                // what GetRole returns.
                return QVariantList{QStringLiteral("role %1").arg(node.role)};
            }
            if (member == QLatin1String("GetState")) {
                // The set travels as two 32-bit words, the low one first; no state from 32 upwards
                // is used, so the second is 0.
                return QVariantList{QVariant::fromValue(QList<uint>{stateBits, 0})};
            }
            if (member == QLatin1String("GetAttributes")) {
                // Sent as a typed empty map, as the signature has to be right even without
                // entries.
                return QVariantList{QVariant::fromValue(QMap<QString, QString>{})};
            }
            if (member == QLatin1String("GetApplication")) {
                return QVariantList{QVariant::fromValue(referenceTo(0))};
            }
            if (member == QLatin1String("GetInterfaces")) {
                return QVariantList{interfacesOf(index)};
            }
            if (member == QLatin1String("GetRelationSet")) {
                return QVariantList{QVariant::fromValue(QList<Relation>{})};
            }
            return std::nullopt;
        }
        // Calls to this interface on other nodes fall through to the end and are refused, in line
        // with interfacesOf().
        if (message.interface() == actionInterface && node.pressable) {
            if (member == QLatin1String("GetActions")) {
                return QVariantList{QVariant::fromValue(
                    QList<ActionInfo>{{QStringLiteral("press"), QStringLiteral("Press"), QString()}})};
            }
            if (member == QLatin1String("GetName") || member == QLatin1String("GetLocalizedName")) {
                return QVariantList{QStringLiteral("press")};
            }
            if (member == QLatin1String("GetDescription") || member == QLatin1String("GetKeyBinding")) {
                return QVariantList{QString()};
            }
            if (member == QLatin1String("DoAction")) {
                // The tree changes before the reply is sent, so a client that reads the children
                // after DoAction returns sees the new state. The action index is not looked at, as
                // there is a single action.
                press();
                return QVariantList{true};
            }
            return std::nullopt;
        }
        if (message.interface() == componentInterface && member == QLatin1String("GetSize")) {
            // The same fixed size for every node, as two separate output arguments.
            return QVariantList{800, 600};
        }
        if (message.interface() == applicationInterface && member == QLatin1String("GetLocale")) {
            return QVariantList{QStringLiteral("C")};
        }
        return std::nullopt;
    }

    // Opens or closes the popover by adding it to or removing it from the children of the root;
    // its nodes stay in nodes_ and keep answering on their paths. No signal is sent, so a client
    // learns of the change by reading the tree again.
    void press() {
        QList<int>& windows = nodes_[0].children;
        if (windows.contains(popover)) {
            windows.removeAll(popover);
        } else {
            windows.append(popover);
        }
        ++presses_;
        std::printf("pressed %d\n", presses_);
        // Standard output is usually a pipe here and therefore buffered in blocks; without the
        // flush a waiting test would not see the line in time.
        std::fflush(stdout);
    }

    // Position of the window `Meeting information` in nodes_.
    static constexpr int popover = 7;
    QList<Node> nodes_;
    int presses_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // QtDBus can send these types only once they are registered, so this comes before the first
    // call. Lists are types of their own, and each element type comes before the list and the
    // structures that contain it.
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    qDBusRegisterMetaType<ActionInfo>();
    qDBusRegisterMetaType<QList<ActionInfo>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();
    qDBusRegisterMetaType<QList<uint>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<CacheItem>();
    qDBusRegisterMetaType<QList<CacheItem>>();

    // Without an argument this is empty, and so is the description of the button.
    const QString topic = application.arguments().value(1);
    // The accessibility bus is separate from the session bus, which is only asked for its address.
    const QDBusMessage getAddress =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage address = QDBusConnection::sessionBus().call(getAddress, QDBus::Block, 5000);
    if (address.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "atspi helper: no accessibility bus\n");
        return 1;
    }
    // The name of the connection is how referenceTo() finds it again.
    QDBusConnection bus =
        QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "atspi helper: cannot connect to the accessibility bus\n");
        return 1;
    }
    AccessibleTree tree(topic);
    // Registered before Embed, so that the tree can already be reached when the registry or a
    // client learns of the application. SubPath covers the paths below too, both the cache and the
    // nodes.
    bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi"), &tree, QDBusConnection::SubPath);

    QDBusMessage embed =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), rootPath,
                                       QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
    // Hands the registry the reference to the root, through which clients reach the rest of the
    // tree. Only the success of the reply is checked; the reference in it is not used.
    embed << QVariant::fromValue(Reference{bus.baseService(), QDBusObjectPath(rootPath)});
    const QDBusMessage embedded = bus.call(embed, QDBus::Block, 5000);
    if (embedded.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "atspi helper: the registry refused the application: %s\n",
                     qPrintable(embedded.errorMessage()));
        return 1;
    }

    // End of input or a read error ends the program, while bytes that do arrive are dropped.
    // HelperProcess::stop() relies on this when it closes the write channel before it terminates
    // anything.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        }
    });
    // Comes last, so that a test waiting for this line finds the application registered and the
    // bus set up.
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
