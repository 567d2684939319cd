#include "SourceWatch.h"

#include <dlfcn.h>

// The program's connections go through here before Qt's own: the executable's definition of the
// member stands before the library's, which is then called as it would have been. Qt's calls
// inside its own libraries stay there, and they are not the program's sources.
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

} // namespace

QMetaObject::Connection QObject::connectImpl(const QObject *sender, void **signal, const QObject *receiver,
                                             void **slot, QtPrivate::QSlotObjectBase *slotObject,
                                             Qt::ConnectionType type, const int *types,
                                             const QMetaObject *senderMetaObject)
{
    if (SourceWatch::listener && sender && signal && senderMetaObject)
        tellSourceWatch(sender, signal, senderMetaObject, receiver);
    return qtOwnConnectImpl()(sender, signal, receiver, slot, slotObject, type, types, senderMetaObject);
}
