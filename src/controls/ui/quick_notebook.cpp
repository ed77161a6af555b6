/*
 * Keeps a list of pages and a row of tab buttons in step, with one page shown at a time.
 * TQuickPageAccess edits the notebook's pages_ and pageIndex_ directly, and RebuildTabs recreates
 * the buttons from that list, each tagged with its page's position. A click travels from the
 * button through TabClick to SetPageIndex, which switches the visible page, moves focus, notifies
 * OnPageChanged and marks the tabs. Code that changes pages_ must correct pageIndex_ before
 * calling SetPageIndex, because that method hides the page at the old index.
 */
#include "controls/ui/quick_notebook.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/frame_routines.h"
#include "controls/quick_defaults.h"
#include "controls/shade_routines.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/widget_font.h"

TQuickPage::TQuickPage(QWidget* parent) : QWidget(parent), TQuickControl(this) {
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    new TChildAligner(
        this, [this] { return rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_); });
    ApplyDefaults();
}

void TQuickPage::ApplyDefaults() {
    const auto& panel = QuickControlsData().Panel;
    borderReverse_ = false;
    color_ = panel.Color;
    SetQuickFont(this, panel.Font);
    borderWidth_ = panel.BorderWidth;
    borderTopLeft_ = panel.LightBorder;
    borderBottomRight_ = panel.DarkBorder;
    update();
}

// The face is always the panel default, whatever the page's own colour.
void TQuickPage::paintEvent(QPaintEvent*) {
    const auto& panel = QuickControlsData().Panel;
    QPainter p(this);
    const TRect r = FromQRect(rect());
    ShadeRectV(p, r, panel.Color, PercentToFactor(panel.Gradient), kShadeDown);
    TColor light = borderTopLeft_, dark = borderBottomRight_;
    if (borderReverse_)
        std::swap(light, dark);
    DrawDCFrame3D(p, r, light, dark, borderWidth_);
}

TQuickPageButton::TQuickPageButton(TQuickNotebook* notebook, int tag, QWidget* parent)
    : TQuickToolBarButton(parent), notebook_(notebook), tag_(tag) {
    SetColorOn(Color());
    OnClick = [this](QWidget*) { notebook_->TabClick(tag_); };
}

void TQuickPageButton::mouseReleaseEvent(QMouseEvent* event) {
    TQuickToolBarButton::mouseReleaseEvent(event);
    // If OnClick has already switched the page by now, this TabClick changes nothing, since
    // SetPageIndex ignores the current index.
    if (event->button() == Qt::LeftButton)
        notebook_->TabClick(tag_);
}

int TQuickPageAccess::Count() const {
    return static_cast<int>(notebook_.pages_.size());
}

QString TQuickPageAccess::Get(int index) const {
    return GetObject(index)->Caption();
}

TQuickPage* TQuickPageAccess::GetObject(int index) const {
    return notebook_.pages_.at(static_cast<std::size_t>(index));
}

// The first match wins, so a later page whose caption differs only in case is not found.
int TQuickPageAccess::IndexOf(const QString& caption) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i).compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TQuickPageAccess::Strings() const {
    QStringList list;
    for (int i = 0; i < Count(); ++i)
        list << Get(i);
    return list;
}

void TQuickPageAccess::Put(int index, const QString& caption) {
    GetObject(index)->SetCaption(caption);
    notebook_.RebuildTabs();
}

void TQuickPageAccess::Insert(int index, const QString& caption) {
    auto* page = new TQuickPage(&notebook_);
    page->SetCaption(caption);
    page->hide();
    SetAlign(page, alClient);
    auto& pages = notebook_.pages_;
    index = std::clamp(index, 0, Count());
    pages.insert(pages.begin() + index, page);
    // The pages after the new one moved up by one: the current one keeps its place.
    if (notebook_.pageIndex_ >= index)
        ++notebook_.pageIndex_;
    // The shift above must come first: inserting at 0 with page 1 current makes pageIndex_ 2, and
    // SetPageIndex(0) then hides that same page. Inserting at the current index would otherwise
    // look like no change and be ignored.
    notebook_.SetPageIndex(index);
    notebook_.RebuildTabs();
}

int TQuickPageAccess::Add(const QString& caption) {
    const int index = Count();
    Insert(index, caption);
    return index;
}

// A notebook always shows a page: deleting the current one shows the first page, deleting an
// earlier one keeps the current page current at its new index.
void TQuickPageAccess::Delete(int index) {
    auto& pages = notebook_.pages_;
    TQuickPage* page = GetObject(index);
    pages.erase(pages.begin() + index);
    delete page;
    int& current = notebook_.pageIndex_;
    if (index == current) {
        // With -1, SetPageIndex(0) is not dismissed as the current index when page 0 was the one
        // deleted, and it finds no previous page to hide. If no pages remain it does nothing and
        // the index stays -1.
        current = -1;
        notebook_.SetPageIndex(0);
    } else if (index < current) {
        --current;
    }
    notebook_.RebuildTabs();
}

void TQuickPageAccess::Move(int from, int to) {
    if (from == to)
        return;
    auto& pages = notebook_.pages_;
    std::swap(pages.at(static_cast<std::size_t>(from)), pages.at(static_cast<std::size_t>(to)));
    int& current = notebook_.pageIndex_;
    // The index follows the page: after swapping 0 and 2 with 0 current, the index is 2 and the
    // same page stays on screen.
    if (current == from)
        current = to;
    else if (current == to)
        current = from;
    notebook_.RebuildTabs();
}

void TQuickPageAccess::Clear() {
    for (TQuickPage* page : notebook_.pages_)
        delete page;
    notebook_.pages_.clear();
    notebook_.pageIndex_ = -1;
}

void TQuickPageAccess::Assign(const QStringList& captions) {
    Clear();
    for (const QString& caption : captions)
        Add(caption);
}

TQuickNotebook::TQuickNotebook(QWidget* parent) : QWidget(parent), TQuickControl(this) {
    setFocusPolicy(Qt::ClickFocus);
    aligner_ = new TChildAligner(this, [this] { return rect(); });
    tabBar_ = new TQuickToolBar(this);
    tabBar_->resize(150, 50);
    SetAlign(tabBar_, alTop);
    tabBar_->installEventFilter(this);
    resize(150, 150);
    // Add rebuilds the tabs, so the tab bar must exist by now.
    access_.Add(QStringLiteral("Default"));
}

bool TQuickNotebook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar_ && event->type() == QEvent::Resize)
        TabBarResized();
    return QWidget::eventFilter(watched, event);
}

void TQuickNotebook::SetPageIndex(int index) {
    if (index == pageIndex_ || index < 0 || index >= access_.Count())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus && isAncestorOf(focus);
    // Focus is parked on the notebook so that hiding the old page does not make Qt pass it to some
    // other widget. It stays here if the new page has no visible, enabled child that accepts Tab
    // focus.
    if (focusInside)
        setFocus();
    const int previous = pageIndex_;
    ShowPage(index);
    if (previous >= 0 && previous < access_.Count() && previous != index)
        pages_[static_cast<std::size_t>(previous)]->hide();
    // The index is updated before the callback, so a handler that reads PageIndex gets the new
    // page.
    pageIndex_ = index;
    if (focusInside) {
        for (QWidget* w : pages_[static_cast<std::size_t>(index)]->findChildren<QWidget*>())
            if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    // With onlyClickOnChange_ set, only changes made through TabClick are reported.
    if (OnPageChanged && (!onlyClickOnChange_ || changingByClick_))
        OnPageChanged(this);
    MarkTabs();
}

void TQuickNotebook::ShowPage(int index) {
    TQuickPage* page = pages_[static_cast<std::size_t>(index)];
    page->raise();
    page->show();
    SetAlign(page, alClient);
}

QString TQuickNotebook::ActivePage() const {
    return pageIndex_ >= 0 && pageIndex_ < access_.Count() ? access_.Get(pageIndex_) : QString();
}

void TQuickNotebook::SetActivePage(const QString& caption) {
    // An unknown caption yields -1, which SetPageIndex ignores.
    SetPageIndex(access_.IndexOf(caption));
}

void TQuickNotebook::ShowControl(QWidget* control) {
    for (int i = 0; i < access_.Count(); ++i)
        if (pages_[static_cast<std::size_t>(i)] == control ||
            pages_[static_cast<std::size_t>(i)]->isAncestorOf(control))
            return SetPageIndex(i);
}

void TQuickNotebook::SetAutoSizeToTabs(bool autoSize) {
    autoSizeToTabs_ = autoSize;
    TabBarResized();
}

void TQuickNotebook::TabClick(int index) {
    changingByClick_ = true;
    SetPageIndex(index);
    changingByClick_ = false;
}

void TQuickNotebook::MarkTabs() {
    for (auto* tab : tabBar_->findChildren<TQuickPageButton*>(Qt::FindDirectChildrenOnly))
        tab->SetFlat(tab->Tag() == pageIndex_);
}

void TQuickNotebook::RebuildTabs() {
    // This deletes the old buttons, so a pointer to a tab does not stay valid across a rebuild.
    tabBar_->FreeControls();
    for (int i = 0; i < access_.Count(); ++i) {
        auto* tab = new TQuickPageButton(this, i, tabBar_);
        tab->SetCaption(access_.Get(i));
        // LayoutRow skips hidden children, so each tab must be shown before Realign.
        tab->show();
    }
    MarkTabs();
    tabBar_->Realign();
    TabBarResized();
}

void TQuickNotebook::TabBarResized() {
    if (autoSizeToTabs_)
        resize(width(), tabBar_->height() + 1);
}
