#include "diagnostics/LoadedImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace {

QString buildIDOf(const dl_phdr_info *info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const auto *note = reinterpret_cast<const char *>(info->dlpi_addr + header.p_vaddr);
        const char *end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto *n = reinterpret_cast<const ElfW(Nhdr) *>(note);
            const char *name = note + sizeof(ElfW(Nhdr));
            const char *desc = name + ((n->n_namesz + 3) & ~3u);
            if (desc + n->n_descsz > end)
                break;
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
                return QString::fromLatin1(QByteArray(desc, n->n_descsz).toHex().toUpper());
            note = desc + ((n->n_descsz + 3) & ~3u);
        }
    }
    return {};
}

int collect(dl_phdr_info *info, size_t, void *data)
{
    auto &images = *static_cast<QList<LoadedImage> *>(data);
    LoadedImage image;
    image.path = QFile::decodeName(info->dlpi_name);
    // The program itself is listed first, without a name.
    if (image.path.isEmpty() && images.isEmpty())
        image.path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (image.path.isEmpty())
        return 0;
    image.name = QFileInfo(image.path).fileName();
    image.base = info->dlpi_addr;
    image.start = ~quintptr(0);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        image.start = std::min<quintptr>(image.start, info->dlpi_addr + header.p_vaddr);
        image.end = std::max<quintptr>(image.end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    if (image.end == 0)
        return 0;
    image.buildID = buildIDOf(info);
    images.append(image);
    return 0;
}

} // namespace

QList<LoadedImage> LoadedImages::current()
{
    QList<LoadedImage> images;
    dl_iterate_phdr(collect, &images);
    return images;
}

std::optional<LoadedImage> LoadedImages::containing(const QList<LoadedImage> &images, quintptr address)
{
    for (const LoadedImage &image : images) {
        if (image.contains(address))
            return image;
    }
    return std::nullopt;
}

QString LoadedImages::symbolAt(quintptr address, bool returnAddress)
{
    Dl_info info{};
    const quintptr probe = returnAddress && address > 0 ? address - 1 : address;
    if (::dladdr(reinterpret_cast<void *>(probe), &info) == 0 || !info.dli_sname || !info.dli_saddr)
        return {};
    int status = 0;
    char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name =
        status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(info.dli_sname);
    std::free(demangled);
    return name + QStringLiteral(" + ") +
        QString::number(address - reinterpret_cast<quintptr>(info.dli_saddr));
}
