/*
 * Turns each failure reason into the sentence shown to an operator; PJLinkSession supplies the
 * texts that are set into it.
 */
#include "drivers/devices/PJLinkFailure.h"

#include "core/Overloaded.h"

QString PJLinkFailure::sentence(const QString &device) const
{
    // An alternative added to the variant needs its own lambda here, or this does not compile.
    return std::visit(
        Overloaded{
            [](const Transport &f) -> QString { return f.sentence; },
            [&](const NoAnswer &f) -> QString {
                // The text completes the clause and brings no full stop: "POWR within 5 seconds"
                // gives "did not answer POWR within 5 seconds."
                return device + QStringLiteral(" did not answer ") + f.what + QLatin1Char('.');
            },
            [&](const NotPJLink &f) -> QString {
                return device + QStringLiteral(" answered, but not as a PJLink projector (it said “") +
                    f.said.left(40) + QStringLiteral("”).");
            },
            [&](const PasswordNeeded &) -> QString {
                return device +
                    QStringLiteral(" asks for a PJLink password. Set it in this device's settings.");
            },
            [&](const PasswordRefused &) -> QString {
                return device +
                    QStringLiteral(" refused the PJLink password. Check it in this device's settings.");
            },
            [&](const Closed &) -> QString { return device + QStringLiteral(" closed the connection."); },
        },
        reason);
}
