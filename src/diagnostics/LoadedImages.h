#pragma once

#include <QList>
#include <QString>

#include <optional>

// The executable and the shared libraries mapped into this process, with their GNU build-ids,
// so that an address can be written as an image and an offset, and read back as a symbol by a
// later run of the same build.
struct LoadedImage {
    QString path;
    QString name; // the file name alone
    quintptr base = 0; // the load bias: offsets count from here
    quintptr start = 0; // the lowest and one past the highest mapped address
    quintptr end = 0;
    QString buildID; // upper-case hexadecimal; empty when the image carries none

    bool contains(quintptr address) const { return address >= start && address < end; }
};

namespace LoadedImages {
QList<LoadedImage> current();
std::optional<LoadedImage> containing(const QList<LoadedImage> &images, quintptr address);
// The demangled function at `address` with its offset ("f(int) + 12"); empty when the loader
// names none. `returnAddress` looks one byte back, where the call that returned here lies.
QString symbolAt(quintptr address, bool returnAddress);
} // namespace LoadedImages
