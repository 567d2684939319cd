#include "ui/adddevice/AddDeviceSeed.h"

QString AddCommit::title(Control control)
{
    switch (control) {
    case Control::cancel:
        return QStringLiteral("Cancel");
    case Control::done:
        return QStringLiteral("Done");
    case Control::addAnother:
        return QStringLiteral("Add Another");
    case Control::add:
        return QStringLiteral("Add");
    case Control::save:
        return QStringLiteral("Save");
    }
    return {};
}

bool AddCommit::allowsAnother(const RouterConnection &record)
{
    if (record.vendor == RouterVendor::simulator)
        return true;
    switch (record.simulates.value_or(record.vendor)) {
    case RouterVendor::simulator:
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return false;
    default:
        return true;
    }
}

QList<AddCommit::Control> AddCommit::controls(bool existing, bool embedded, bool somethingLanded,
                                              bool typeAllowsAnother)
{
    if (existing)
        return embedded ? QList<Control>{Control::save} : QList<Control>{Control::cancel, Control::save};
    QList<Control> shown;
    if (!embedded)
        shown.append(Control::cancel);
    else if (somethingLanded)
        shown.append(Control::done);
    if (somethingLanded && typeAllowsAnother)
        shown.append(Control::addAnother);
    shown.append(Control::add);
    return shown;
}
