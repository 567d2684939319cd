#include "ui/design/SymbolIcon.h"

#include "ui/design/SymbolGlyph.h"
#include "ui/design/SystemColor.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// Symbol name to Adwaita icon. Symbols without an entry here are painted (SymbolGlyph) or,
// when unknown, drawn as the generic glyph.
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> names = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"antenna.radiowaves.left.and.right", "network-wireless"},
            {"arrow.clockwise", "view-refresh"},
            {"arrow.counterclockwise", "edit-undo"},
            {"arrow.down.circle.fill", "go-down"},
            {"arrow.down.left.and.arrow.up.right", "view-restore"},
            {"arrow.down.right.circle", "go-jump"},
            {"arrow.down.right.circle.fill", "go-jump"},
            {"arrow.down.to.line", "go-bottom"},
            {"arrow.left.and.right", "object-flip-horizontal"},
            {"arrow.left.arrow.right", "object-flip-horizontal"},
            {"arrow.right.circle.fill", "go-next"},
            {"arrow.right.square", "go-next"},
            {"arrow.triangle.2.circlepath", "emblem-synchronizing"},
            {"arrow.triangle.branch", "media-playlist-shuffle"},
            {"arrow.triangle.merge", "media-playlist-shuffle"},
            {"arrow.triangle.swap", "media-playlist-shuffle"},
            {"arrow.trianglehead.2.clockwise", "emblem-synchronizing"},
            {"arrow.trianglehead.clockwise", "view-refresh"},
            {"arrow.turn.down.right", "mail-forward"},
            {"arrow.up.and.down", "view-sort-ascending"},
            {"arrow.up.arrow.down", "document-save"},
            {"arrow.up.circle.fill", "go-up"},
            {"arrow.up.forward", "go-jump"},
            {"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
            {"arrow.up.right", "go-jump"},
            {"arrow.up.right.and.arrow.down.left", "view-fullscreen"},
            {"arrow.up.right.video", "camera-video"},
            {"arrow.uturn.backward", "edit-undo"},
            {"arrow.uturn.forward", "edit-redo"},
            {"aspectratio", "zoom-fit-best"},
            {"backward.end.fill", "media-skip-backward"},
            {"backward.fill", "media-seek-backward"},
            {"bolt", "thunderbolt"},
            {"bolt.fill", "thunderbolt"},
            {"bolt.horizontal", "network-wired"},
            {"bolt.horizontal.circle", "network-wired"},
            {"bolt.slash", "network-wired-disconnected"},
            {"bolt.slash.fill", "network-wired-disconnected"},
            {"bubble.left.and.text.bubble.right", "chat-message-new"},
            {"cable.connector", "network-wired"},
            {"cable.connector.slash", "network-wired-disconnected"},
            {"calendar.badge.plus", "appointment-new"},
            {"camera.aperture", "camera-photo"},
            {"camera.fill", "camera-photo"},
            {"camera.metering.center.weighted", "camera-photo"},
            {"camera.metering.spot", "camera-photo"},
            {"camera.shutter.button", "camera-photo"},
            {"camera.viewfinder", "camera-video"},
            {"chart.bar.xaxis", "power-profile-balanced"},
            {"checkerboard.rectangle", "image-x-generic"},
            {"checklist", "view-list-bullet"},
            {"checkmark.circle", "emblem-ok"},
            {"checkmark.circle.fill", "emblem-ok"},
            {"checkmark.seal", "emblem-default"},
            {"checkmark.seal.fill", "emblem-default"},
            {"checkmark.square.fill", "object-select"},
            {"chevron.down", "pan-down"},
            {"chevron.right", "pan-end"},
            {"chevron.up", "pan-up"},
            {"circle", "radio"},
            {"circle.dotted", "radio-mixed"},
            {"clipboard", "edit-paste"},
            {"clock", "preferences-system-time"},
            {"clock.arrow.2.circlepath", "document-open-recent"},
            {"clock.arrow.circlepath", "document-open-recent"},
            {"clock.badge", "alarm"},
            {"cpu", "preferences-system-details"},
            {"cube", "package-x-generic"},
            {"desktopcomputer", "computer"},
            {"dial.high", "multimedia-volume-control"},
            {"dial.medium", "multimedia-volume-control"},
            {"display", "video-display"},
            {"doc.badge.gearshape", "document-properties"},
            {"doc.on.doc", "edit-copy"},
            {"doc.text", "text-x-generic"},
            {"dot.radiowaves.left.and.right", "network-wireless"},
            {"dpad", "input-gaming"},
            {"ellipsis", "view-more-horizontal"},
            {"ellipsis.circle", "view-more-horizontal"},
            {"eraser", "edit-clear"},
            {"eraser.fill", "edit-clear"},
            {"exclamationmark.bubble", "mail-mark-important"},
            {"exclamationmark.bubble.fill", "mail-mark-important"},
            {"exclamationmark.circle.fill", "emblem-important"},
            {"exclamationmark.triangle", "dialog-warning"},
            {"exclamationmark.triangle.fill", "dialog-warning"},
            {"externaldrive", "drive-harddisk"},
            {"externaldrive.badge.plus", "drive-harddisk"},
            {"externaldrive.badge.questionmark", "drive-harddisk"},
            {"externaldrive.badge.timemachine", "drive-multidisk"},
            {"externaldrive.connected.to.line.below", "drive-harddisk-usb"},
            {"externaldrive.trianglebadge.exclamationmark", "drive-harddisk"},
            {"eye", "view-reveal"},
            {"eye.fill", "view-reveal"},
            {"eye.slash", "view-conceal"},
            {"eyedropper", "color-select"},
            {"film", "video-x-generic"},
            {"forward.end.fill", "media-skip-forward"},
            {"forward.fill", "media-seek-forward"},
            {"folder", "folder"},
            {"folder.badge.gearshape", "folder-templates"},
            {"folder.badge.minus", "folder"},
            {"gauge.with.dots.needle.67percent", "power-profile-performance"},
            {"gearshape", "emblem-system"},
            {"gearshape.fill", "emblem-system"},
            {"hand.raised.fill", "security-high"},
            {"house", "go-home"},
            {"info.circle", "dialog-information"},
            {"internaldrive", "drive-harddisk-solidstate"},
            {"key.fill", "dialog-password"},
            {"keyboard", "input-keyboard"},
            {"ladybug", "dialog-error"},
            {"light.beacon.max", "display-brightness"},
            {"light.beacon.max.fill", "display-brightness"},
            {"lightbulb", "display-brightness"},
            {"lightbulb.slash", "display-brightness"},
            {"line.3.horizontal.decrease.circle", "view-more"},
            {"link", "insert-link"},
            {"list.bullet", "view-list-bullet"},
            {"list.bullet.rectangle", "view-list"},
            {"lock", "changes-prevent"},
            {"lock.fill", "changes-prevent"},
            {"lock.open", "changes-allow"},
            {"lock.trianglebadge.exclamationmark", "channel-insecure"},
            {"macwindow", "focus-windows"},
            {"magnifyingglass", "edit-find"},
            {"minus.circle", "list-remove"},
            {"minus.circle.fill", "list-remove"},
            {"minus.magnifyingglass", "zoom-out"},
            {"moon", "weather-clear-night"},
            {"move.3d", "object-rotate-right"},
            {"network", "network-workgroup"},
            {"paintbrush", "applications-graphics"},
            {"paintbrush.fill", "applications-graphics"},
            {"paintpalette", "preferences-color"},
            {"paintpalette.fill", "preferences-color"},
            {"paperclip", "mail-attachment"},
            {"paperplane", "mail-send"},
            {"pause.circle", "media-playback-pause"},
            {"pause.fill", "media-playback-pause"},
            {"pencil", "document-edit"},
            {"pencil.circle.fill", "document-edit"},
            {"photo", "image-x-generic"},
            {"photo.artframe", "image-x-generic"},
            {"play", "media-playback-start"},
            {"play.fill", "media-playback-start"},
            {"play.rectangle", "media-playback-start"},
            {"playpause", "media-playback-start"},
            {"plus.circle.fill", "list-add"},
            {"plus.magnifyingglass", "zoom-in"},
            {"plus.rectangle.on.folder", "folder-new"},
            {"plus.rectangle.on.rectangle", "tab-new"},
            {"plus.square.on.square", "tab-new"},
            {"point.3.connected.trianglepath.dotted", "network-wired"},
            {"power", "system-shutdown"},
            {"questionmark.bubble.fill", "help-browser"},
            {"questionmark.circle", "dialog-question"},
            {"questionmark.circle.fill", "dialog-question"},
            {"questionmark.square.dashed", "dialog-question"},
            {"record.circle", "media-record"},
            {"record.circle.fill", "media-record"},
            {"recordingtape", "media-tape"},
            {"recordingtape.circle", "media-tape"},
            {"rectangle.3.group", "view-app-grid"},
            {"rectangle.badge.plus", "video-display"},
            {"rectangle.connected.to.line.below", "network-wired"},
            {"rectangle.grid.1x2", "view-dual"},
            {"rectangle.grid.3x2", "view-app-grid"},
            {"rectangle.inset.filled", "video-single-display"},
            {"rectangle.inset.topright.filled", "view-restore"},
            {"rectangle.on.rectangle", "video-joined-displays"},
            {"rectangle.on.rectangle.angled", "video-joined-displays"},
            {"rectangle.on.rectangle.slash", "video-single-display"},
            {"rectangle.slash", "video-single-display"},
            {"rectangle.split.2x1", "view-dual"},
            {"rectangle.stack", "view-paged"},
            {"rectangle.stack.badge.play", "video-x-generic"},
            {"scissors", "edit-cut"},
            {"seal", "emblem-default"},
            {"shippingbox", "package-x-generic"},
            {"slash.circle", "action-unavailable"},
            {"slider.horizontal.2.square", "input-gaming"},
            {"slider.horizontal.3", "preferences-system"},
            {"slider.horizontal.below.rectangle", "preferences-desktop-display"},
            {"snowflake", "weather-snow"},
            {"sparkles", "starred"},
            {"speaker.slash", "audio-volume-muted"},
            {"speaker.wave.2", "audio-volume-medium"},
            {"speaker.wave.2.fill", "audio-volume-medium"},
            {"speedometer", "power-profile-performance"},
            {"square.3.layers.3d", "view-paged"},
            {"square.3.layers.3d.top.filled", "view-paged"},
            {"square.and.arrow.down", "document-save"},
            {"square.and.arrow.up.on.square", "send-to"},
            {"square.dashed", "edit-select-all"},
            {"square.on.square", "edit-copy"},
            {"square.on.square.dashed", "edit-copy"},
            {"square.stack.3d.down.right", "view-paged"},
            {"square.stack.3d.up", "view-paged"},
            {"stop", "media-playback-stop"},
            {"stop.circle", "media-playback-stop"},
            {"stop.fill", "media-playback-stop"},
            {"sun.max", "weather-clear"},
            {"tag", "bookmark-new"},
            {"terminal", "utilities-terminal"},
            {"text.alignleft", "format-justify-left"},
            {"text.append", "format-indent-more"},
            {"text.badge.plus", "insert-text"},
            {"textformat", "font-select"},
            {"thermometer.sun", "weather-clear"},
            {"timer", "alarm"},
            {"trash", "user-trash"},
            {"trash.fill", "user-trash"},
            {"tray", "folder-open"},
            {"tray.and.arrow.up.fill", "mail-send"},
            {"tv", "tv"},
            {"video", "camera-video"},
            {"video.slash.fill", "camera-disabled"},
            {"videoprojector", "display-projector"},
            {"wand.and.rays", "starred"},
            {"wand.and.stars", "starred"},
            {"waveform.badge.magnifyingglass", "audio-x-generic"},
            {"waveform.path", "audio-x-generic"},
            {"waveform.path.ecg", "audio-x-generic"},
            {"wifi", "network-wireless"},
            {"wifi.exclamationmark", "network-wireless-no-route"},
            {"wifi.slash", "network-wireless-offline"},
            {"xmark", "window-close"},
            {"xmark.circle", "window-close"},
            {"xmark.circle.fill", "window-close"},
        };
        QHash<QString, QString> map;
        for (const auto &[symbol, icon] : rows)
            map.insert(QLatin1String(symbol), QLatin1String(icon) + QLatin1String("-symbolic"));
        return map;
    }();
    return names;
}

QIcon themeIcon(const QString &symbolName)
{
    // Kept for the life of the process: icons must not outlive the application's teardown.
    static auto *icons = new QHash<QString, QIcon>;
    auto found = icons->find(symbolName);
    if (found == icons->end())
        found = icons->insert(symbolName, QIcon::fromTheme(SymbolIcon::themeName(symbolName)));
    return *found;
}

// An icon whose tint is resolved each time it is drawn, so buttons and menus made before a theme
// switch draw in the new scheme.
class ThemedSymbolEngine : public QIconEngine {
public:
    ThemedSymbolEngine(const QString &symbolName, const ThemedColor &tint)
        : symbolName_(symbolName)
        , tint_(tint)
    { }

    QIconEngine *clone() const override { return new ThemedSymbolEngine(symbolName_, tint_); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::max(1, std::min(size.width(), size.height()));
        QPixmap drawn = SymbolIcon::pixmap(symbolName_, side, tint_.current());
        if (mode != QIcon::Disabled || !qApp)
            return drawn;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        const QSizeF shown = QSizeF(drawn.size()) / ratio;
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                    rect.y() + (rect.height() - shown.height()) / 2),
                            drawn);
    }

    QString key() const override { return QStringLiteral("vt-themed-symbol"); }

private:
    QString symbolName_;
    ThemedColor tint_;
};

} // namespace

void SymbolIcon::installTheme()
{
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QString SymbolIcon::themeName(const QString &symbolName)
{
    return table().value(symbolName);
}

bool SymbolIcon::isPainted(const QString &symbolName)
{
    return !table().contains(symbolName) && SymbolGlyph::has(symbolName);
}

bool SymbolIcon::covers(const QString &symbolName)
{
    return table().contains(symbolName) || SymbolGlyph::has(symbolName);
}

QPixmap SymbolIcon::pixmap(const QString &symbolName, int side, const QColor &tint, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("vt-symbol:%1:%2:%3:%4")
                            .arg(symbolName)
                            .arg(side)
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * devicePixelRatio)));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    result.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, side, side);
        if (table().contains(symbolName) && !themeIcon(symbolName).isNull()) {
            themeIcon(symbolName).paint(&painter, box.toAlignedRect());
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(box, tint);
        } else {
            SymbolGlyph::paint(painter, box, symbolName, tint);
        }
    }
    QPixmapCache::insert(key, result);
    return result;
}

void SymbolIcon::paint(QPainter &painter, const QRectF &rect, const QString &symbolName, const QColor &tint)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    painter.drawPixmap(box, pixmap(symbolName, static_cast<int>(std::ceil(side)), tint, ratio),
                       QRectF(0, 0, std::ceil(side) * ratio, std::ceil(side) * ratio));
}

QIcon SymbolIcon::icon(const QString &symbolName, const QColor &tint)
{
    // Forms ask for the same few icons per row; one icon per symbol and tint, main thread only.
    static QHash<QPair<QString, QRgb>, QIcon> made;
    const QPair<QString, QRgb> key(symbolName, tint.rgba());
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    QIcon result;
    for (const int side : {16, 24, 32, 48})
        result.addPixmap(pixmap(symbolName, side, tint));
    made.insert(key, result);
    return result;
}

QIcon SymbolIcon::icon(const QString &symbolName, const ThemedColor &tint)
{
    return QIcon(new ThemedSymbolEngine(symbolName, tint));
}
