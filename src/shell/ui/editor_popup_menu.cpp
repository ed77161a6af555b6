/*
 * Builds the fixed items once in the constructor and renews the changing ones each time the menu
 * is about to show. Prepare reads driver type, latency and output format from the engine client,
 * sets the check marks and refills Options, then RebuildMenus replaces the items that belong to
 * the document. Clicks on latency and driver items go the other way, to the engine. Two marker
 * actions, mark_ and optionsPlaceholder_, divide what stays from what is removed and built again.
 */
#include "shell/ui/editor_popup_menu.h"

#include <utility>

#include "base/message_boxes.h"
#include "controls/ui/command_item.h"
#include "document/ui/document_menus.h"
#include "document/wave_file_object.h"
#include "engine/dse_requests.h"
#include "engine/engine_types.h"
#include "options/wave_options.h"

namespace {

// The number is both the item's tag and the milliseconds sent to the engine on a click. Each one
// must also appear as the second value of a threshold pair, or its item could never be checked.
const std::pair<int, const char*> kLatencies[] = {
    {4000, "Longest - 4sec (Least CPU intensive - Best for multi-track sequencing) "},
    {3000, "Very Long - 3sec"},
    {2000, "Longer - 2sec"},
    {1200, "Long - 1200ms"},
    {800, "Medium Long - 800ms"},
    {400, "Medium Short - 400ms"},
    {200, "Short - 200ms"},
    {100, "Shorter - 100ms"},
    {50, "Very Short - 50ms"},
    {30, "Very Short 2 - 30ms"},
    {20, "Ultra Short - 20ms"},
    {10, "Shortest - 10ms (Most CPU Intensive - Best for live playback)"},
};

// The lowest engine latency that checks each item, longest first.
const std::pair<int, int> kLatencyThresholds[] = {{3600, 4000}, {2600, 3000}, {1700, 2000}, {1000, 1200},
                                                  {600, 800},   {300, 400},   {150, 200},   {75, 100},
                                                  {38, 50},     {25, 30},     {15, 20},     {0, 10}};

// The tag goes into the action's data, which Prepare compares with the engine's current value to
// set the check mark.
QAction* Tagged(QMenu& menu, const QString& caption, int tag) {
    QAction* action = menu.addAction(caption);
    action->setData(tag);
    action->setCheckable(true);
    return action;
}

// Removes the items of the menu from index on, with the submenus they open.
void RemoveItemsFrom(QMenu& menu, qsizetype index) {
    // This list is a copy, so removing actions from the menu does not disturb the loop.
    const QList<QAction*> items = menu.actions();
    for (qsizetype i = index; i < items.size(); ++i) {
        menu.removeAction(items[i]);
        // Removing an action only detaches it. A submenu owns the action that opens it, so
        // deleting the submenu is enough; objects with another parent are left to their owner.
        // deleteLater keeps them alive until control is back in the event loop.
        if (QMenu* sub = items[i]->menu(); sub != nullptr && sub->parent() == &menu)
            sub->deleteLater();
        else if (items[i]->parent() == &menu)
            items[i]->deleteLater();
    }
}

} // namespace

TEditorPopupMenu::TEditorPopupMenu(QWidget* parent) : QMenu(parent) {
    file_ = addMenu("&File");
    file_->addAction("&Save...", [this] {
        if (OnSave)
            OnSave(false);
    });
    file_->addAction("Export/Save As...", [this] {
        if (OnSave)
            OnSave(true);
    });
    edit_ = addMenu("&Edit");
    edit_->menuAction()->setVisible(false);
    volume_ = addMenu("Volume");
    loop_ = addMenu("Loop");
    options_ = addMenu("Options");
    // Stays the first item of Options, so that Prepare can find where the replaceable items begin.
    optionsPlaceholder_ = options_->addAction("-");
    setup_ = addMenu("Setup");
    setup_->menuAction()->setStatusTip("Configure Media Server");
    setup_->addAction("Setup", [this] { DSEShowSetup(client_); });
    latency_ = setup_->addMenu("Latency");
    for (const auto& [ms, caption] : kLatencies) {
        QAction* item = Tagged(*latency_, caption, ms);
        // The init capture copies the value because a structured binding could not be captured by
        // name before C++20. client_ is read at the click, so a client set after construction is
        // the one used.
        ConnectCommand(item, this, [this, ms = ms] { LatencyClick(ms); });
    }
    driver_ = setup_->addMenu("Driver");
    for (const auto& [caption, type] :
         {std::pair{"DirectX ( Sequencing )", 1}, std::pair{"ASIO ( Live Performance )", 2}}) {
        QAction* item = Tagged(*driver_, caption, type);
        ConnectCommand(item, this, [this, type = type] { DSESetDriverType(client_, type); });
    }
    quality_ = setup_->addMenu("Quality");
    quality_->menuAction()->setVisible(false);
    for (const auto& [caption, rate] :
         {std::pair{"Highest - 48000hz  (CPU Expensive)", 48000}, std::pair{"High - 44100hz", 44100},
          std::pair{"Medium - 22050hz", 22050}, std::pair{"Low - 11025hz     (CPU Cheap)", 11025}})
        Tagged(*quality_, caption, rate);
    setup_->addAction("Whats this?", [] { ShowInfo("Settings for the audio input and output devices"); });
    // Only the option is flipped here; the check mark is set from it in Prepare and RebuildMenus.
    dragSelection_ = addAction("Drag Selection", [] {
        if (gWaveOptions)
            gWaveOptions->SetDragSelection(!gWaveOptions->DragSelection);
    });
    dragSelection_->setCheckable(true);
    // Must remain the last fixed item: RebuildMenus removes everything behind it.
    mark_ = addSeparator();
    connect(this, &QMenu::aboutToShow, this, &TEditorPopupMenu::Prepare);
}

// The thresholds descend, so the first one not above the latency wins: 1100 fails 3600, 2600 and
// 1700, reaches 1000 and gives the 1200 item. Only a negative latency falls through to 0.
int TEditorPopupMenu::LatencyItemFor(int latencyMs) {
    for (const auto& [from, item] : kLatencyThresholds)
        if (latencyMs >= from)
            return item;
    return 0;
}

void TEditorPopupMenu::LatencyClick(int ms) {
    if (!DSESetOutputLatency(client_, ms))
        ShowInfo("Did not set output latency. Use Directsound driver for this to work.");
}

void TEditorPopupMenu::Prepare() {
    const int driverType = DSEGetDriverType(client_);
    const int checked = LatencyItemFor(DSEGetOutputLatency(client_));
    for (QAction* item : latency_->actions())
        item->setChecked(item->data().toInt() == checked);
    // Without a client, device or output the format is null, and then no quality item is checked.
    const WAVEFORMATEX* format =
        client_ != nullptr && client_->DeviceInfo != nullptr && client_->DeviceInfo->Output != nullptr
            ? client_->DeviceInfo->Output->Format
            : nullptr;
    for (QAction* item : quality_->actions())
        item->setChecked(format != nullptr &&
                         static_cast<uint32_t>(item->data().toInt()) == format->nSamplesPerSec);
    // Type 1 is the tag of the DirectX item; with another driver the latency choice is hidden.
    latency_->menuAction()->setVisible(driverType == 1);
    for (QAction* item : driver_->actions())
        item->setChecked(item->data().toInt() == driverType);
    dragSelection_->setChecked(gWaveOptions && gWaveOptions->DragSelection);
    optionsPlaceholder_->setVisible(true);
    RemoveItemsFrom(*options_, options_->actions().indexOf(optionsPlaceholder_) + 1);
    if (document_ != nullptr)
        BuildOptionsMenu(*options_, *document_);
    optionsPlaceholder_->setVisible(false);
    RebuildMenus();
}

void TEditorPopupMenu::RebuildMenus() {
    RemoveItemsFrom(*this, actions().indexOf(mark_) + 1);
    dragSelection_->setChecked(gWaveOptions && gWaveOptions->DragSelection);
    // Volume and Loop hold no fixed items, so they are emptied from index 0. This happens before
    // the document test, so that items of a former document do not stay behind when there is none.
    for (QMenu* menu : {volume_, loop_})
        RemoveItemsFrom(*menu, 0);
    if (document_ == nullptr)
        return;
    // The edit items go straight into this menu, behind mark_, and not into the hidden Edit
    // submenu.
    BuildEditMenu(*this, *document_);
    BuildVolumeMenu(*volume_, *document_);
    BuildLoopMenu(*loop_, *document_);
}
