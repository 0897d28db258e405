#pragma once
// CPaintManagerUI: one per window. Owns the window's control tree and what the
// controls share: fonts, images, Default attribute lists, option groups,
// timers, focus and hover, notification listeners and message filters.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/ui_notify.h"
#include "kit/core/ui_types.h"

class QPainter;

namespace kit {

class CControlUI;
class CWindowWnd;

struct TFontInfo {
    std::string sFontName;
    int iSize = 12;  // pixels
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    friend bool operator==(const TFontInfo&, const TFontInfo&) = default;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // ---- Process-wide -------------------------------------------------
    // Creates the application object when there is none yet. Call once from
    // the user-interface thread before any window is created.
    static void Initialize(int& argc, char** argv);
    static int MessageLoop();
    static void PostQuitMessage(int exitCode);
    static void Term();
    static bool IsUiThread();

    // Folder of the program (with trailing '/') and the default skin folder.
    static void SetInstancePath(std::string path);
    static const std::string& GetInstancePath();
    static void SetResourcePath(std::string path);
    static const std::string& GetResourcePath();

    // Interface scale of every window, in percent (100, 150, ...).
    static void SetAllScale(int percent);
    static int GetDefaultScale();
    static std::vector<CPaintManagerUI*> GetPaintManagers();

    // Screen services in unscaled screen pixels.
    static UiSize GetScreenSize();
    static UiRect GetWorkArea(UiPoint near);
    static UiPoint GetCursorPos();
    static void SetCursorPos(UiPoint screen);
    static std::uint32_t GetTickCount();

    // ---- This window --------------------------------------------------
    void Init(CWindowWnd* window);
    CWindowWnd* GetWindow() const { return m_window; }
    WindowHandle GetPaintWindow() const;

    // Folder that relative image and layout paths of this window start from.
    void SetResourceRoot(std::string folder);
    const std::string& GetResourceRoot() const;
    // Resolves a layout's path ("XML\\a.xml", "Image/b.png") against the
    // resource root; backslashes are accepted and letter case is forgiven
    // when the exact name does not exist. Empty when nothing matches.
    std::string ResolvePath(std::string_view path) const;
    // The same for a path a layout names (images, includes): only a regular
    // file inside the resource root, links followed, else empty.
    std::string ResolveSkinPath(std::string_view path) const;

    UiSize GetInitSize() const { return m_initSize; }
    void SetInitSize(int cx, int cy);
    UiRect GetCaptionRect() const { return m_caption; }
    void SetCaptionRect(UiRect rc) { m_caption = rc; }
    UiSize GetRoundCorner() const { return m_roundCorner; }
    void SetRoundCorner(int cx, int cy);
    UiSize GetMinInfo() const { return m_minInfo; }
    void SetMinInfo(int cx, int cy) { m_minInfo = {cx, cy}; }
    UiSize GetMaxInfo() const { return m_maxInfo; }
    void SetMaxInfo(int cx, int cy) { m_maxInfo = {cx, cy}; }
    UiRect GetSizeBox() const { return m_sizeBox; }
    void SetSizeBox(UiRect rc) { m_sizeBox = rc; }
    // Logical size of the client area (what the layout sees).
    UiSize GetClientSize() const;

    int GetScale() const { return m_scale; }
    void SetScale(int percent);

    // ---- Control tree -------------------------------------------------
    bool AttachDialog(std::unique_ptr<CControlUI> root);
    CControlUI* GetRoot() const { return m_root.get(); }
    // Registers names and option groups of a subtree that joined the window.
    void InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets everything that refers to a control that is going away.
    void ReapObjects(CControlUI* control);
    void RenameControl(CControlUI* control, std::string_view oldName);

    CControlUI* FindControl(std::string_view name) const;
    CControlUI* FindControl(UiPoint pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, std::string_view name) const;
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent, std::string_view cls) const;

    // ---- Fonts --------------------------------------------------------
    // Adds or replaces the font with this id; returns its id.
    int AddFont(int id, std::string_view face, int size, bool bold, bool underline, bool italic);
    const TFontInfo* GetFontInfo(int id) const;  // nullptr when unknown
    // Font actually used for an index: the custom one, else the default.
    const TFontInfo& ResolveFont(int id) const;
    int GetCustomFontCount() const;
    std::vector<int> GetCustomFontIds() const;
    void RemoveAllFonts();
    void SetDefaultFont(std::string_view face, int size, bool bold, bool underline, bool italic);
    const TFontInfo& GetDefaultFontInfo() const { return m_defaultFont; }
    ARGB GetDefaultFontColor() const { return m_defaultFontColor; }
    void SetDefaultFontColor(ARGB c) { m_defaultFontColor = c; }
    ARGB GetDefaultDisabledColor() const { return m_defaultDisabledColor; }
    void SetDefaultDisabledColor(ARGB c) { m_defaultDisabledColor = c; }
    // Width and height of a text in a font, optionally wrapped to width.
    UiSize MeasureText(std::string_view text, int font, int wrapWidth = 0) const;

    // ---- Images -------------------------------------------------------
    // True when the image file can be loaded (it is cached then).
    bool HasImage(std::string_view file) const;
    void RemoveAllImages();

    // ---- Default attribute lists (by class name or any name) -----------
    void AddDefaultAttributeList(std::string_view name, std::string_view list);
    std::string GetDefaultAttributeList(std::string_view name) const;
    void RemoveAllDefaultAttributeList();

    // ---- Option groups ------------------------------------------------
    void AddOptionGroup(std::string_view group, CControlUI* control);
    std::vector<CControlUI*> GetOptionGroup(std::string_view group) const;
    void RemoveOptionGroup(std::string_view group, CControlUI* control);

    // ---- Timers -------------------------------------------------------
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);

    // ---- Focus, hover, capture ----------------------------------------
    CControlUI* GetFocus() const { return m_focus; }
    void SetFocus(CControlUI* control);
    // Takes the focus away when it is on `control` or inside it.
    void DropFocusWithin(const CControlUI& control);
    CControlUI* GetHover() const { return m_hover; }
    void SetCapture(CControlUI* control) { m_capture = control; }
    void ReleaseCapture() { m_capture = nullptr; }
    UiPoint GetMousePos() const { return m_lastMouse; }
    // True where a press starts dragging the window: inside the caption and
    // not on a control that reacts to the mouse.
    bool IsCaptionPoint(UiPoint pt) const;

    // ---- Notifications and messages ------------------------------------
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* sender, std::string_view type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    // Input and window messages for the control tree; true when handled.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // ---- Drawing ------------------------------------------------------
    void Invalidate();
    void Invalidate(const UiRect& rc);
    void NeedUpdate() { m_updateNeeded = true; }
    // Lays the tree out now if anything asked for it.
    void UpdateLayout();
    void Paint(QPainter& painter, const UiRect& rcPaint);
    // Renders the whole window (layout size at its scale) to a PNG file.
    bool SaveSnapshot(const std::string& pngPath);

    // ---- Texts that do not fit ------------------------------------------
    // While the check is on, every text painted that is cut by its control
    // or a parent, or shortened with an ellipsis, is reported.
    struct ClippedText {
        std::string control;  // name of the control drawing it
        std::string text;     // the whole text
        bool ellipsised = false;
    };
    void SetTextFitCheck(bool on);
    bool IsTextFitCheckOn() const { return m_textFitCheck; }
    void ReportClippedText(ClippedText text);
    // The reports since the last call (and empties the list).
    std::vector<ClippedText> TakeClippedTexts();

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    void DispatchAsyncNotifications();
    void DeliverNotify(TNotifyUI& msg);
    void UpdateHover(UiPoint pt, std::uint32_t time);
    void SendEvent(CControlUI* control, int type, UiPoint pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   UINT keyState = 0, char32_t chKey = 0);
    bool MoveFocus(bool forward);
    // Ctrl+Tab / Ctrl+PgDn / Ctrl+PgUp between the window's section tabs
    // (controls with sectiontab="true"), and shortcut="alt+1"-style keys.
    bool HandleNavigationKey(WPARAM key, LPARAM lParam);
    bool StepSection(bool forward);
    void ActivateByKey(CControlUI* control);
    void NoteSectionChoice(const TNotifyUI& msg);

    std::unique_ptr<Impl> m_impl;
    CWindowWnd* m_window = nullptr;
    std::unique_ptr<CControlUI> m_root;
    CControlUI* m_focus = nullptr;
    CControlUI* m_hover = nullptr;
    CControlUI* m_capture = nullptr;
    UiPoint m_lastMouse;
    bool m_updateNeeded = true;
    bool m_firstLayoutDone = false;
    int m_scale = 100;
    UiSize m_initSize;
    UiRect m_caption;
    UiSize m_roundCorner;
    UiSize m_minInfo;
    UiSize m_maxInfo;
    UiRect m_sizeBox;
    TFontInfo m_defaultFont;
    ARGB m_defaultFontColor = 0xFFE6E8EEu;
    ARGB m_defaultDisabledColor = 0xFF6B7080u;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_filters;
    std::string m_currentSection;  // name of the section tab last chosen
    bool m_textFitCheck = false;
    std::vector<ClippedText> m_clippedTexts;
};

}  // namespace kit
