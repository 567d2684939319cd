#include "SourceWatch.h"

#include <dlfcn.h>

// The program's connections go through here before Qt's own: the executable's definition of the
// member stands before the library's, which is then called as it would have been. Qt's calls
// inside its own libraries stay there, and they are not the program's sources. While a listener is
// set, each slot connected is wrapped so that its calls mark whose handling runs.
namespace {

using Connect = QMetaObject::Connection (*)(const QObject *, void **, const QObject *, void **,
                                            QtPrivate::QSlotObjectBase *, Qt::ConnectionType, const int *,
                                            const QMetaObject *);

Connect qtOwnConnectImpl()
{
    static const auto real = reinterpret_cast<Connect>(
        dlsym(RTLD_NEXT,
              "_ZN7QObject11connectImplEPKS_PPvS1_S3_"
              "PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject"));
    Q_ASSERT(real);
    return real;
}

// The signal a member pointer names, and the class in the sender's line that declares it, as Qt
// looks it up itself.
void tellSourceWatch(const QObject *sender, void **signal, const QMetaObject *senderClass,
                     const QObject *receiver)
{
    for (const QMetaObject *declaring = senderClass; declaring; declaring = declaring->superClass()) {
        int index = -1;
        void *args[] = {&index, signal};
        declaring->static_metacall(QMetaObject::IndexOfMethod, 0, args);
        if (index >= 0 && declaring->methodOffset() + index < declaring->methodCount()) {
            SourceWatch::listener->connected(sender, declaring->method(declaring->methodOffset() + index),
                                             declaring, receiver);
            return;
        }
    }
}

// Weak: a slot may delete its own receiver and read on.
thread_local QPointer<const QObject> handling;

// An object's own slots still run on its `destroyed`, once the block a weak pointer to it would
// share is gone: Qt forbids such a pointer then, so an object being destroyed marks no handling.
struct DeletionProbe : QObject {
    static bool beingDeleted(const QObject *object)
    {
        constexpr auto data = &DeletionProbe::d_ptr;
        return (object->*data)->wasDeleted;
    }
};

// A slot of the program's that marks its receiver's handling around each call, and is otherwise
// the slot it wraps: compared as it, and destroyed with it.
class ReadingSlot : public QtPrivate::QSlotObjectBase {
public:
    explicit ReadingSlot(QtPrivate::QSlotObjectBase *inner)
        : QSlotObjectBase(&impl)
        , inner_(inner)
    { }

private:
    static void impl(int which, QSlotObjectBase *self, QObject *receiver, void **args, bool *ret)
    {
        auto *wrapper = static_cast<ReadingSlot *>(self);
        switch (which) {
        case Destroy:
            wrapper->inner_->destroyIfLastRef();
            delete wrapper;
            break;
        case Call: {
            const SourceWatch::Reading reading(receiver);
            wrapper->inner_->call(receiver, args);
            break;
        }
        case Compare:
            *ret = wrapper->inner_->compare(args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase *inner_;
};

} // namespace

const QObject *SourceWatch::reader()
{
    return handling.data();
}

SourceWatch::Reading::Reading(const QObject *receiver)
    : outer_(handling)
{
    handling = receiver && DeletionProbe::beingDeleted(receiver) ? nullptr : receiver;
}

SourceWatch::Reading::~Reading()
{
    handling = outer_;
}

QMetaObject::Connection QObject::connectImpl(const QObject *sender, void **signal, const QObject *receiver,
                                             void **slot, QtPrivate::QSlotObjectBase *slotObject,
                                             Qt::ConnectionType type, const int *types,
                                             const QMetaObject *senderMetaObject)
{
    if (SourceWatch::listener && sender && signal && senderMetaObject)
        tellSourceWatch(sender, signal, senderMetaObject, receiver);
    if (SourceWatch::listener && slotObject && receiver)
        slotObject = new ReadingSlot(slotObject);
    return qtOwnConnectImpl()(sender, signal, receiver, slot, slotObject, type, types, senderMetaObject);
}
