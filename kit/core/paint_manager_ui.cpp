/*
 * Implements the per-window paint manager and the process-wide state all managers share. That
 * state (paths, default scale, the list of live managers, a clock and an optionally owned
 * QApplication) lives in one function-local static reached through G(); each manager adds itself
 * to the list on construction and removes itself on destruction. Per window it keeps the control
 * tree, a lowercased name index, option groups, timers, focus, hover and capture pointers and
 * listeners, and ReapObjects must run for a control that goes away so none of these keep a
 * dangling pointer. Fonts and images are cached in Impl, and images are read only through
 * ResolveSkinPath, which keeps them inside the resource root. Painting first runs UpdateLayout,
 * which sizes the root to the client area and sends windowinit once after each AttachDialog.
 */
#include "kit/core/paint_manager_ui.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/core/accessibility.h"
#include "kit/core/bounded_file.h"
#include "kit/core/container_ui.h"
#include "kit/core/control_ui.h"
#include "kit/core/paint_manager_impl.h"
#include "kit/core/render_context.h"
#include "kit/core/ui_attributes.h"
#include "kit/core/ui_messages.h"
#include "kit/core/window_wnd.h"
#include "platform/startup_figures.h"

namespace kit {
namespace {

// Shared by every manager. The two paths hold forward slashes and a trailing '/' when set through
// WithSlash, scale is the default a new manager starts with, managers lists every live manager in
// construction order, and clock is the base of GetTickCount.
struct Globals {
    std::string instancePath;
    std::string resourcePath;
    int scale = 100;
    std::vector<CPaintManagerUI*> managers;
    QElapsedTimer clock;
    std::unique_ptr<QApplication> ownedApp;
    Globals() { clock.start(); }
    // The application object must not die during static destruction, after
    // the objects it refers to; Term() ends it properly.
    ~Globals() { (void)ownedApp.release(); }
};

// Built on first use, so code in other translation units can reach it during their own static
// initialisation without depending on initialisation order.
Globals& G() {
    static Globals g;
    return g;
}

// For example "skin\\main" becomes "skin/main/". An empty path stays empty with no slash added, so
// emptiness still means "not set" to the callers that test it.
std::string WithSlash(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

// ---------------------------------------------------------------- Impl

QFont CPaintManagerUI::Impl::Font(const TFontInfo& info) const {
    // The key holds every attribute: face "Sans", size 14, bold and italic gives "Sans|14bi".
    // Scale is not part of the key; SetScale empties this cache instead.
    std::string key = info.sFontName + '|' + std::to_string(info.iSize) + (info.bBold ? "b" : "") +
                      (info.bUnderline ? "u" : "") + (info.bItalic ? "i" : "");
    auto it = qfonts.find(key);
    if (it != qfonts.end()) return it->second;
    QFont font;
    // An empty face keeps QFont's default family; otherwise the named face comes first and the
    // listed families serve as fallbacks for glyphs it lacks.
    if (!info.sFontName.empty()) font.setFamilies({QString::fromStdString(info.sFontName), QStringLiteral("Noto Sans"),
                                                   QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    // Sizes are pixels; zero or negative sizes become 1, so QFont never gets an invalid pixel
    // size.
    font.setPixelSize(std::max(1, info.iSize));
    font.setBold(info.bBold);
    font.setUnderline(info.bUnderline);
    font.setItalic(info.bItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    qfonts.emplace(key, font);
    return font;
}

// Returns a pointer into the image cache, or nullptr when the file cannot be read. RemoveAllImages
// clears that cache, so the pointer must not be kept across that call.
const QImage* CPaintManagerUI::Impl::Image(const CPaintManagerUI& pm, const std::string& file, const ARGB* mask,
                                           bool sharp) const {
    if (sharp) {
        // The skin may hold a twice-as-large drawing beside an image
        // ("a.png" and "a@2x.png") for screens of more than one pixel per unit.
        const size_t dot = file.find_last_of('.');
        const size_t slash = file.find_last_of("/\\");
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            std::string large = file.substr(0, dot) + "@2x" + file.substr(dot);
            if (const QImage* image = Image(pm, large, mask, false)) return image;
        }
    }
    // The mask is part of the key, so one file used with different masks is cached once per mask:
    // "a.png" and "a.png#" followed by the mask in decimal.
    std::string key = file + (mask ? "#" + std::to_string(*mask) : std::string());
    if (auto it = images.find(key); it != images.end()) return &it->second;
    // Failures are cached too, so a missing or rejected file is looked up on disk only once until
    // RemoveAllImages.
    if (missingImages.count(key)) return nullptr;
    platform::StartupSpan decoding("images decoded");
    std::string path = pm.ResolveSkinPath(file);
    QImage image;
    // An empty path, meaning the file is outside the root, not a regular file or not found, leaves
    // the image null and it is recorded as missing.
    if (!path.empty()) image = ReadBoundedImage(path);
    if (image.isNull()) {
        missingImages[key] = true;
        return nullptr;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Each pixel whose colour channels equal the mask's becomes fully transparent, whatever the
    // alpha of either. The work happens in the non-premultiplied format because premultiplication
    // scales the colour of semi-transparent pixels, which would then fail to compare equal. The
    // image goes back to premultiplied afterwards.
    if (mask) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb target = *mask & 0x00FFFFFFu;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == target) line[x] = 0;
        }
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Any file with "@2x." in its name, whether asked for directly or found through sharp, draws
    // at half its pixel size in logical units.
    if (file.find("@2x.") != std::string::npos) image.setDevicePixelRatio(2.0);
    return &images.emplace(key, std::move(image)).first->second;
}

// ---------------------------------------------------------------- process-wide

void CPaintManagerUI::Initialize(int& argc, char** argv) {
    // An application object that already exists is reused and not owned; only one made here is
    // destroyed by Term.
    if (!QApplication::instance()) G().ownedApp = std::make_unique<QApplication>(argc, argv);
    // Closing the last window does not end the loop; it runs until PostQuitMessage or
    // QCoreApplication::exit.
    QApplication::setQuitOnLastWindowClosed(false);
    // A path given earlier to SetInstancePath is kept.
    if (G().instancePath.empty())
        G().instancePath = WithSlash(QCoreApplication::applicationDirPath().toStdString());
}

// Blocks on the event loop and returns the code passed to exit.
int CPaintManagerUI::MessageLoop() { return QApplication::exec(); }

void CPaintManagerUI::PostQuitMessage(int exitCode) {
    // Queued so that the handler that asked for the quit finishes first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
                              Qt::QueuedConnection);
}

// Has no effect on an application object that this code did not create.
void CPaintManagerUI::Term() { G().ownedApp.reset(); }

// False before an application object exists, for example before Initialize.
bool CPaintManagerUI::IsUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void CPaintManagerUI::SetInstancePath(std::string path) { G().instancePath = WithSlash(std::move(path)); }
const std::string& CPaintManagerUI::GetInstancePath() { return G().instancePath; }
void CPaintManagerUI::SetResourcePath(std::string path) { G().resourcePath = WithSlash(std::move(path)); }
const std::string& CPaintManagerUI::GetResourcePath() { return G().resourcePath; }

// Values are clamped before use: 500 becomes 400 and 20 becomes 50. Each manager's SetScale clamps
// again and does nothing when its scale already matches.
void CPaintManagerUI::SetAllScale(int percent) {
    G().scale = std::clamp(percent, 50, 400);
    for (auto* pm : G().managers) pm->SetScale(G().scale);
}

int CPaintManagerUI::GetDefaultScale() { return G().scale; }
// Returns a copy, so the caller can walk it while managers are created or destroyed.
std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() { return G().managers; }

// availableGeometry leaves out areas the desktop reserves, such as panels. With no screen at all a
// fixed 1920 by 1080 size is returned.
UiSize CPaintManagerUI::GetScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {1920, 1080};
    QRect r = screen->availableGeometry();
    return {r.width(), r.height()};
}

// The result is left, top, right, bottom with right and bottom exclusive: a screen of 1920 by 1040
// available at (0,0) gives {0, 0, 1920, 1040}. A point off every screen uses the primary screen.
UiRect CPaintManagerUI::GetWorkArea(UiPoint near) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(near.x, near.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 1920, 1080};
    QRect r = screen->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

UiPoint CPaintManagerUI::GetCursorPos() {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void CPaintManagerUI::SetCursorPos(UiPoint screen) { QCursor::setPos(screen.x, screen.y); }

std::uint32_t CPaintManagerUI::GetTickCount() { return static_cast<std::uint32_t>(G().clock.elapsed()); }

// ---------------------------------------------------------------- this window

CPaintManagerUI::CPaintManagerUI() : m_impl(std::make_unique<Impl>()), m_scale(G().scale) {
    m_defaultFont.sFontName = "Noto Sans";
    m_defaultFont.iSize = 13;
    m_impl->resourceRoot = G().resourcePath;
    G().managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
    auto& list = G().managers;
    // Unregistering first means SetAllScale can no longer reach this manager while it is half
    // destroyed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The tree goes first; its controls unregister themselves from us.
    m_root.reset();
    // Cleared only after the tree is gone, because reaping its controls kills their timers through
    // this same list.
    m_impl->timers.clear();
}

// Passing null leaves the manager without a window: Invalidate does nothing and GetClientSize
// falls back to the initial size.
void CPaintManagerUI::Init(CWindowWnd* window) {
    m_window = window;
    if (window) window->AttachPaintManager(this);
}

WindowHandle CPaintManagerUI::GetPaintWindow() const { return m_window ? m_window->GetHWND() : WindowHandle::None; }

void CPaintManagerUI::SetResourceRoot(std::string folder) { m_impl->resourceRoot = WithSlash(std::move(folder)); }
const std::string& CPaintManagerUI::GetResourceRoot() const { return m_impl->resourceRoot; }

// A relative path is joined to the resource root; when the root is empty it is relative to the
// working directory. The exact name is tried first, and the case-forgiving walk runs only when it
// does not exist.
std::string CPaintManagerUI::ResolvePath(std::string_view path) const {
    if (path.empty()) return {};
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    QString full = QDir::isAbsolutePath(QString::fromStdString(p)) ? QString::fromStdString(p)
                                                                    : QString::fromStdString(m_impl->resourceRoot + p);
    if (QFileInfo::exists(full)) return full.toStdString();
    // Skins are written on systems whose file names ignore case: walk the path
    // and match every component without regard to case.
    QString cleaned = QDir::cleanPath(full);
    QStringList parts = cleaned.split('/', Qt::SkipEmptyParts);
    QString current = cleaned.startsWith('/') ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        // The join avoids a double slash right after the root "/".
        QString candidate = current.isEmpty() ? part : (current.endsWith('/') ? current + part : current + '/' + part);
        if (!QFileInfo::exists(candidate)) {
            // A folder is listed only for a component that does not exist as written. The first
            // entry matching without regard to case wins, in listing order: "Image/B.PNG" finds
            // "image/b.png".
            QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            bool found = false;
            // Hidden entries are listed too, so names beginning with a dot can still be matched.
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = current.isEmpty() ? entry : (current.endsWith('/') ? current + entry : current + '/' + entry);
                    found = true;
                    break;
                }
            }
            // One component without any match makes the whole result empty.
            if (!found) return {};
        }
        current = candidate;
    }
    // The path is returned with each component in the case found on disk.
    return current.toStdString();
}

// Stricter than ResolvePath: an empty root and absolute paths are refused outright.
std::string CPaintManagerUI::ResolveSkinPath(std::string_view path) const {
    if (path.empty() || m_impl->resourceRoot.empty()) return {};
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (QDir::isAbsolutePath(QString::fromStdString(p))) return {};
    const std::string resolved = ResolvePath(p);
    if (resolved.empty()) return {};
    const QFileInfo file(QString::fromStdString(resolved));
    // canonicalFilePath follows links and is empty for a path that does not exist, so a missing
    // root rejects every file.
    const QString root = QFileInfo(QString::fromStdString(m_impl->resourceRoot)).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The target must be a regular file, and its canonical path must lie below root + '/'. That
    // rejects "../x", links leading outside, and a sibling folder "skin2" when the root is "skin".
    // The path returned is the resolved one, not the canonical one.
    if (!file.isFile() || root.isEmpty() || !canonical.startsWith(root + '/')) return {};
    return resolved;
}

// The size is always stored. The window is resized only once it has a native handle; before that
// GetClientSize returns the stored size instead.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_initSize = {cx, cy};
    if (m_window && m_window->GetHWND() != WindowHandle::None) m_window->ResizeClient(cx, cy);
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_roundCorner = {cx, cy}; }

UiSize CPaintManagerUI::GetClientSize() const {
    if (m_window && m_window->GetHWND() != WindowHandle::None) return m_window->GetClientSize();
    return m_initSize;
}

// The value is clamped and an unchanged scale returns at once. Otherwise the font cache is
// emptied, the window is told, the layout is marked as needed and the whole client area is
// repainted.
void CPaintManagerUI::SetScale(int percent) {
    percent = std::clamp(percent, 50, 400);
    if (percent == m_scale) return;
    m_scale = percent;
    m_impl->qfonts.clear();
    if (m_window) m_window->OnScaleChanged();
    NeedUpdate();
    Invalidate();
}

// ---------------------------------------------------------------- control tree

bool CPaintManagerUI::AttachDialog(std::unique_ptr<CControlUI> root) {
    // A null root is refused and the current tree stays.
    if (!root) return false;
    if (m_root) {
        // The old tree is moved out before it is destroyed, so m_root is already empty while its
        // controls unregister themselves during destruction.
        auto old = std::move(m_root);
        old.reset();
    }
    // Cleared again after the old tree is gone, in case anything pointed into it.
    m_focus = m_hover = m_capture = nullptr;
    m_root = std::move(root);
    m_root->SetManager(this, nullptr, true);
    InitControls(m_root.get());
    // Reset so that the next UpdateLayout sends windowinit again, for the new tree.
    m_firstLayoutDone = false;
    NeedUpdate();
    Invalidate();
    return true;
}

// The second parameter is ignored. Names are stored lowercased, one control is never listed twice
// under a name, and several controls may share a name, in which case FindControl returns the first
// registered.
void CPaintManagerUI::InitControls(CControlUI* control, CControlUI*) {
    if (!control) return;
    control->ForEach([this](CControlUI& c) {
        if (c.GetName().empty()) return;
        auto& list = m_impl->names[ToLowerAscii(c.GetName())];
        if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
    });
}

// Handles only the given control, not its children. Each control that goes away must be passed in,
// or the manager keeps a pointer to it.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (!control) return;
    if (m_focus == control) m_focus = nullptr;
    if (m_hover == control) m_hover = nullptr;
    if (m_capture == control) m_capture = nullptr;
    if (!control->GetName().empty()) {
        auto it = m_impl->names.find(ToLowerAscii(control->GetName()));
        if (it != m_impl->names.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), control), list.end());
            if (list.empty()) m_impl->names.erase(it);
        }
    }
    // A group emptied here stays in the map with no members, unlike in RemoveOptionGroup.
    for (auto& [group, members] : m_impl->optionGroups)
        members.erase(std::remove(members.begin(), members.end(), control), members.end());
    KillTimer(control);
    // A queued notification must never reach a handler with a dead sender.
    auto& q = m_impl->asyncQueue;
    q.erase(std::remove_if(q.begin(), q.end(), [control](const TNotifyUI& m) { return m.pSender == control; }), q.end());
}

// Must be called after the control's name has changed: it removes the entry under oldName and adds
// one under the current name.
void CPaintManagerUI::RenameControl(CControlUI* control, std::string_view oldName) {
    if (!oldName.empty()) {
        auto it = m_impl->names.find(ToLowerAscii(oldName));
        if (it != m_impl->names.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), control), list.end());
            if (list.empty()) m_impl->names.erase(it);
        }
    }
    if (!control->GetName().empty()) m_impl->names[ToLowerAscii(control->GetName())].push_back(control);
}

// Case-insensitive; the first control registered under the name wins.
CControlUI* CPaintManagerUI::FindControl(std::string_view name) const {
    auto it = m_impl->names.find(ToLowerAscii(name));
    if (it == m_impl->names.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

CControlUI* CPaintManagerUI::FindControl(UiPoint pt) const {
    if (!m_root) return nullptr;
    return m_root->FindControlAt(pt, UIFIND_VISIBLE | UIFIND_HITTEST);
}

// Case-insensitive. The walk still visits the rest of the tree after a match, but the first match
// in ForEach order is kept.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, std::string_view name) const {
    if (!parent) return nullptr;
    CControlUI* found = nullptr;
    parent->ForEach([&](CControlUI& c) {
        if (!found && EqualsNoCase(c.GetName(), name)) found = &c;
    });
    return found;
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, std::string_view cls) const {
    std::vector<CControlUI*> out;
    if (parent)
        parent->ForEach([&](CControlUI& c) {
            if (EqualsNoCase(c.GetClass(), cls)) out.push_back(&c);
        });
    return out;
}

// ---------------------------------------------------------------- fonts

int CPaintManagerUI::AddFont(int id, std::string_view face, int size, bool bold, bool underline, bool italic) {
    // An existing font with the same id is replaced; a repaint follows so text picks up the new
    // font.
    m_impl->fonts[id] = TFontInfo{std::string(face), size, bold, underline, italic};
    Invalidate();
    return id;
}

const TFontInfo* CPaintManagerUI::GetFontInfo(int id) const {
    auto it = m_impl->fonts.find(id);
    return it == m_impl->fonts.end() ? nullptr : &it->second;
}

// Any id never added, or removed by RemoveAllFonts, falls back to the default font.
const TFontInfo& CPaintManagerUI::ResolveFont(int id) const {
    const TFontInfo* info = GetFontInfo(id);
    return info ? *info : m_defaultFont;
}

int CPaintManagerUI::GetCustomFontCount() const { return static_cast<int>(m_impl->fonts.size()); }

std::vector<int> CPaintManagerUI::GetCustomFontIds() const {
    std::vector<int> ids;
    for (auto& [id, info] : m_impl->fonts) ids.push_back(id);
    return ids;
}

// Unlike AddFont this does not repaint; text keeps its old look until the next paint.
void CPaintManagerUI::RemoveAllFonts() { m_impl->fonts.clear(); }

void CPaintManagerUI::SetDefaultFont(std::string_view face, int size, bool bold, bool underline, bool italic) {
    m_defaultFont = TFontInfo{std::string(face), size, bold, underline, italic};
    Invalidate();
}

UiSize CPaintManagerUI::MeasureText(std::string_view text, int font, int wrapWidth) const {
    // Fractional widths rounded up: a control sized by this never cuts its text.
    QFontMetricsF fm(m_impl->Font(ResolveFont(font)));
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (wrapWidth > 0) {
        // The wrap box is wrapWidth wide and tall enough that no real text is cut. A measured
        // 120.3 by 48.6 becomes 121 by 49.
        QRectF r = fm.boundingRect(QRectF(0, 0, wrapWidth, 100000), Qt::TextWordWrap, s);
        return {static_cast<int>(std::ceil(r.width())), static_cast<int>(std::ceil(r.height()))};
    }
    // The laid-out line, as drawing measures it (combining marks included).
    const QRectF line = fm.boundingRect(QRectF(0, 0, 1 << 20, 1 << 10), Qt::TextSingleLine, s);
    return {static_cast<int>(std::ceil(std::max(line.width(), fm.horizontalAdvance(s)))),
            static_cast<int>(std::ceil(fm.height()))};
}

bool CPaintManagerUI::HasImage(std::string_view file) const {
    // Loading happens here, so a true result also leaves the image in the cache for drawing.
    return m_impl->Image(*this, std::string(file), nullptr) != nullptr;
}

void CPaintManagerUI::RemoveAllImages() {
    // Clearing the failures as well lets files that appear later load.
    m_impl->images.clear();
    m_impl->missingImages.clear();
}

// ---------------------------------------------------------------- defaults, groups, timers

void CPaintManagerUI::AddDefaultAttributeList(std::string_view name, std::string_view list) {
    // Names are case-insensitive, and a second list for the same name replaces the first.
    m_impl->defaults[ToLowerAscii(name)] = std::string(list);
}

std::string CPaintManagerUI::GetDefaultAttributeList(std::string_view name) const {
    auto it = m_impl->defaults.find(ToLowerAscii(name));
    return it == m_impl->defaults.end() ? std::string() : it->second;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() { m_impl->defaults.clear(); }

// Group names are case-sensitive, unlike control names. Adding a member twice does nothing.
void CPaintManagerUI::AddOptionGroup(std::string_view group, CControlUI* control) {
    auto& members = m_impl->optionGroups[std::string(group)];
    if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(std::string_view group) const {
    auto it = m_impl->optionGroups.find(std::string(group));
    return it == m_impl->optionGroups.end() ? std::vector<CControlUI*>{} : it->second;
}

void CPaintManagerUI::RemoveOptionGroup(std::string_view group, CControlUI* control) {
    auto it = m_impl->optionGroups.find(std::string(group));
    if (it == m_impl->optionGroups.end()) return;
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
    // A group whose last member leaves is removed from the map.
    if (members.empty()) m_impl->optionGroups.erase(it);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapseMs) {
    // Fails without a control or before an application object exists.
    if (!control || !QCoreApplication::instance()) return false;
    for (auto& t : m_impl->timers) {
        // A pair of control and id already running is restarted with the new interval instead of
        // getting a second timer.
        if (t.control == control && t.id == timerId) {
            t.timer->start(static_cast<int>(elapseMs));
            return true;
        }
    }
    Impl::Timer t;
    t.control = control;
    t.id = timerId;
    t.timer = std::make_unique<QTimer>();
    t.timer->setInterval(static_cast<int>(elapseMs));
    // The dispatcher is the connection's context object, so the lambda is not called once the
    // dispatcher is gone. Each tick sends a timer event with the last mouse position and the id in
    // wParam.
    QObject::connect(t.timer.get(), &QTimer::timeout, &m_impl->dispatcher, [this, control, timerId] {
        SendEvent(control, UIEVENT_TIMER, m_lastMouse, timerId);
    });
    t.timer->start();
    m_impl->timers.push_back(std::move(t));
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
    auto& timers = m_impl->timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Impl::Timer& t) { return t.control == control && t.id == timerId; });
    // Returns false when that control has no timer with that id.
    if (it == timers.end()) return false;
    it->timer->stop();
    // The timer may be the one whose signal is running now.
    it->timer.release()->deleteLater();
    timers.erase(it);
    return true;
}

// Stops every timer of the control; ReapObjects relies on this.
void CPaintManagerUI::KillTimer(CControlUI* control) {
    auto& timers = m_impl->timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->control == control) {
            it->timer->stop();
            it->timer.release()->deleteLater();
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- focus

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == m_focus) return;
    // A hidden or disabled control is refused and the focus stays where it was; null clears the
    // focus.
    if (control && (!control->IsVisibleInTree() || !control->IsEnabledInTree())) return;
    CControlUI* old = m_focus;
    // Cleared before the events, so a kill-focus handler sees no focus and any focus it sets
    // itself is detected by the check below.
    m_focus = nullptr;
    if (old) {
        SendEvent(old, UIEVENT_KILLFOCUS, m_lastMouse);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    }
    // The kill-focus handler may have moved the focus itself or destroyed control.
    if (m_focus) return;
    // Only a control attached to this manager can take the focus; otherwise the focus stays empty
    // after the old control has lost it.
    if (control && control->GetManager() == this) {
        m_focus = control;
        SendEvent(control, UIEVENT_SETFOCUS, m_lastMouse);
        SendNotify(control, DUI_MSGTYPE_SETFOCUS);
        // Accessibility is told only when no set-focus handler moved the focus elsewhere.
        if (m_focus == control) accessibility::FocusMoved(*control);
    }
}

void CPaintManagerUI::DropFocusWithin(const CControlUI& control) {
    // Walks up from the focused control, so the focus is dropped whether it is on the control
    // itself or on any of its descendants.
    for (const CControlUI* c = m_focus; c; c = c->GetParent())
        if (c == &control) {
            SetFocus(nullptr);
            return;
        }
}

bool CPaintManagerUI::MoveFocus(bool forward) {
    if (!m_root) return false;
    std::vector<CControlUI*> order;
    // Tab order is the ForEach order of tab stops that are visible and enabled.
    m_root->ForEach([&](CControlUI& c) {
        if (c.IsTabStop() && c.IsVisibleInTree() && c.IsEnabledInTree()) order.push_back(&c);
    });
    if (order.empty()) return false;
    auto it = std::find(order.begin(), order.end(), m_focus);
    size_t index;
    // With nothing in the list focused, forward picks the first entry and backward the last.
    // Otherwise the index wraps: with 3 entries and focus at 2, forward gives (2+1)%3 = 0 and
    // backward (2+2)%3 = 1. Adding size-1 avoids an unsigned underflow at index 0.
    if (it == order.end()) index = forward ? 0 : order.size() - 1;
    else index = (static_cast<size_t>(it - order.begin()) + (forward ? 1 : order.size() - 1)) % order.size();
    CControlUI* next = order[index];
    SetFocus(next);
    // A control reached by Tab inside a scrolled area is scrolled into view.
    for (CControlUI* child = next; child && child->GetParent(); child = child->GetParent())
        if (auto* container = dynamic_cast<CContainerUI*>(child->GetParent())) container->EnsureVisible(child);
    return true;
}

bool CPaintManagerUI::IsCaptionPoint(UiPoint pt) const {
    UiSize client = GetClientSize();
    // A caption whose bottom is not below its top turns the check off.
    if (m_caption.bottom <= m_caption.top) return false;
    // left, top and bottom are client coordinates, but right is a distance from the client's right
    // edge: with width 800 and right 120, only x below 680 counts.
    if (pt.x < m_caption.left || pt.x >= client.cx - m_caption.right || pt.y < m_caption.top || pt.y >= m_caption.bottom)
        return false;
    CControlUI* c = FindControl(pt);
    return !(c && c->IsInteractive());
}

// ---------------------------------------------------------------- notifications

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    // Null and listeners already present are refused.
    if (!notifier || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) return false;
    m_notifiers.push_back(notifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
    if (it == m_notifiers.end()) return false;
    m_notifiers.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, std::string_view type, WPARAM wParam, LPARAM lParam, bool async) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    // Mouse position and time are stamped at sending, not at delivery, even for queued messages.
    msg.ptMouse = m_lastMouse;
    msg.dwTimestamp = GetTickCount();
    if (!async) {
        DeliverNotify(msg);
        return;
    }
    m_impl->asyncQueue.push_back(msg);
    // Only one queued dispatch is pending at a time. Messages sent during delivery are drained by
    // the same loop, and the extra dispatch they post then finds the queue empty.
    if (!m_impl->asyncPosted) {
        m_impl->asyncPosted = true;
        QMetaObject::invokeMethod(&m_impl->dispatcher, [this] { DispatchAsyncNotifications(); }, Qt::QueuedConnection);
    }
}

void CPaintManagerUI::DispatchAsyncNotifications() {
    // Cleared first, so a message queued while this loop runs posts a new dispatch rather than
    // being stranded.
    m_impl->asyncPosted = false;
    while (!m_impl->asyncQueue.empty()) {
        TNotifyUI msg = std::move(m_impl->asyncQueue.front());
        m_impl->asyncQueue.pop_front();
        DeliverNotify(msg);
    }
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
    NoteSectionChoice(msg);
    // A sender whose OnNotify returns false keeps the message from every listener.
    if (msg.pSender && !msg.pSender->OnNotify(msg)) return;
    // Listeners may add or remove listeners while handling.
    auto listeners = m_notifiers;
    // Listeners removed during delivery are skipped; listeners added during it are not called for
    // this message.
    for (INotifyUI* n : listeners)
        if (std::find(m_notifiers.begin(), m_notifiers.end(), n) != m_notifiers.end()) n->Notify(msg);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    // Null and filters already present are refused.
    if (!filter || std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return false;
    m_filters.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    auto it = std::find(m_filters.begin(), m_filters.end(), filter);
    if (it == m_filters.end()) return false;
    m_filters.erase(it);
    return true;
}

// ---------------------------------------------------------------- drawing

void CPaintManagerUI::Invalidate() {
    // Asks for a repaint of the whole client area; without a window nothing happens.
    if (m_window) m_window->InvalidateClient(nullptr);
}

void CPaintManagerUI::Invalidate(const UiRect& rc) {
    if (m_window) m_window->InvalidateClient(&rc);
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_root) return;
    // Lays out when the manager was flagged or the root reports a pending update, placing the root
    // over the whole client area from the origin.
    if (m_updateNeeded || m_root->IsUpdateNeeded()) {
        m_updateNeeded = false;
        UiSize size = GetClientSize();
        m_root->SetPos({0, 0, size.cx, size.cy}, false);
    }
    // Sent synchronously once per attached tree, after its first layout.
    if (!m_firstLayoutDone) {
        m_firstLayoutDone = true;
        SendNotify(m_root.get(), DUI_MSGTYPE_WINDOWINIT);
    }
}

void CPaintManagerUI::Paint(QPainter& painter, const UiRect& rcPaint) {
    // Layout runs first so drawing sees current positions.
    UpdateLayout();
    if (!m_root) return;
    CRenderContext ctx(painter, *this);
    m_root->DoPaint(ctx, rcPaint);
}

void CPaintManagerUI::SetTextFitCheck(bool on) {
    m_textFitCheck = on;
    // Switching the check either way drops reports collected before.
    m_clippedTexts.clear();
}

void CPaintManagerUI::ReportClippedText(ClippedText text) {
    // Reports are dropped while the check is off.
    if (m_textFitCheck) m_clippedTexts.push_back(std::move(text));
}

// Returns the reports and leaves the list empty in one step.
std::vector<CPaintManagerUI::ClippedText> CPaintManagerUI::TakeClippedTexts() { return std::exchange(m_clippedTexts, {}); }

bool CPaintManagerUI::SaveSnapshot(const std::string& pngPath) {
    UiSize size = GetClientSize();
    // Returns false for an empty client size; otherwise false only when the PNG cannot be saved.
    if (size.cx <= 0 || size.cy <= 0) return false;
    const double s = ScaleOf(*this);
    // The image is in device pixels, the logical size times the window's scale factor: 400 by 300
    // at 1.5 gives 600 by 450. The painter is scaled by the same factor so the tree paints in
    // logical units.
    QImage image(static_cast<int>(size.cx * s), static_cast<int>(size.cy * s), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(s, s);
        UpdateLayout();
        if (m_root) {
            // The rounded-corner clip is applied only when a corner width is set.
            if (m_roundCorner.cx > 0) {
                QPainterPath path;
                path.addRoundedRect(QRectF(0, 0, size.cx, size.cy), m_roundCorner.cx, m_roundCorner.cy);
                painter.setClipPath(path);
            }
            Paint(painter, {0, 0, size.cx, size.cy});
        }
    }
    // The painter's block has closed by here, so painting is finished before the image is written.
    return image.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace kit
