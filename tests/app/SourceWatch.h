#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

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

    // The object whose own handling runs now on the main thread: the receiver of the slot being
    // called, of a connection made while a listener was set, or of the queued call being
    // delivered. What is read meanwhile is read by it. None outside any such handling.
    static const QObject *reader();

    // Marks the handling of `receiver` while it lives; handlings nest, the innermost reads.
    class Reading {
    public:
        explicit Reading(const QObject *receiver);
        ~Reading();
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;

    private:
        QPointer<const QObject> outer_;
    };
};
