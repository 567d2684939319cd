#pragma once

#include <QMetaMethod>
#include <QObject>

// Every signal connection the program makes, as it makes it: the one way a view follows an engine
// object, a store, a controller or a service. The keeps-place check listens while views are made
// and worked, so that a source a view follows is found from the connection itself, whatever the
// source and however the view then reads it.
class SourceWatch {
public:
    virtual ~SourceWatch() = default;
    // `signal` is declared by the class `declaredBy`, one of the sender's own or a base of it.
    virtual void connected(const QObject *sender, const QMetaMethod &signal, const QMetaObject *declaredBy,
                           const QObject *receiver) = 0;

    // Set and cleared by the one listener; read on every connection.
    static inline SourceWatch *listener = nullptr;
};
