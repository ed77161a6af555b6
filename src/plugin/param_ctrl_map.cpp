/*
 * Keeps the table of which MIDI sources drive which targets and lets callers add, move, delete and
 * look up its entries. Place is the common way in: it turns a source type and number into the slot
 * that owns a mapping, and the editing methods work on that slot. Most edits end in Changed, which
 * rebuilds the used lists and derived values and then notifies the plug-in, unless an update
 * bracket is open. Pointers to slots and rows go stale when their vectors grow or shrink, so
 * callers should not keep them across edits.
 */
#include "plugin/param_ctrl_map.h"

#include "base/message_boxes.h"
#include "plugin/dsp_base_plugin.h"

#include <algorithm>

namespace {

// Tables grow in steps; a free number is looked for at least this far beyond the old end.
constexpr int32_t kGrowStep = 10;
constexpr int32_t kFreeNumberStep = 12;

// Every type other than cstCC gets the large limit, so callers check with Table that the type is a
// numbered one.
int32_t Limit(int32_t type) {
    return type == cstCC ? kCCNumbers : kParamNumbers;
}

} // namespace

bool TParamCtrlRow::HasDefaultShape() const {
    // Compares the raw integers, so the answer does not depend on whether the derived doubles are
    // current.
    return Curve == 1 && RangeLow == 0 && RangeHigh == 4000 && RippleDepthRaw == 0 && RippleRateRaw == 1000;
}

void TParamCtrlRow::UpdateDerived() {
    // A raw 1000 becomes 0.25 and 4000 becomes the full range, 1.
    Start = RangeLow * 0.00025;
    End = RangeHigh * 0.00025;
    RippleRate = RippleRateRaw * 0.00025;
    RippleDepth = RippleDepthRaw * 0.00025;
}

TParamCtrlMap::TParamCtrlMap(TDSPBasePlugin* Plugin) : Plugin(Plugin) {}

void TParamCtrlMap::BeginUpdate() {
    ++UpdateLock;
}

void TParamCtrlMap::EndUpdate() {
    // Brackets nest: after two BeginUpdate calls only the second EndUpdate rebuilds. Calls must be
    // paired, since Rebuild runs only at a count of exactly zero.
    if (--UpdateLock == 0) {
        Rebuild(true);
    }
}

void TParamCtrlMap::Changed() {
    if (UpdateLock == 0) {
        Rebuild(true);
    }
}

void TParamCtrlMap::Clear() {
    CCMappings.clear();
    RPNMappings.clear();
    NRPNMappings.clear();
    PitchBendMapping.reset();
    ChannelPressureMapping.reset();
    KeyPressureMapping.reset();
    // The used lists are emptied here as well, because inside an open bracket Changed does nothing
    // and they would still name mappings that are gone.
    UsedCC.clear();
    UsedRPN.clear();
    UsedNRPN.clear();
    NumUsedCC = NumUsedRPN = NumUsedNRPN = 0;
    Changed();
}

TCCMappings* TParamCtrlMap::Table(int32_t Type) {
    switch (Type) {
    case cstCC:
        return &CCMappings;
    case cstRPN:
        return &RPNMappings;
    case cstNRPN:
        return &NRPNMappings;
    default:
        return nullptr;
    }
}

std::unique_ptr<TParamCtrlMapping>* TParamCtrlMap::Single(int32_t Type) {
    switch (Type) {
    case cstPitchBend:
        return &PitchBendMapping;
    case cstChannelPressure:
        return &ChannelPressureMapping;
    case cstKeyPressure:
        return &KeyPressureMapping;
    default:
        return nullptr;
    }
}

// A returned slot can itself be empty; null means there is no such slot. With Grow, the table may
// be reallocated, which invalidates slot pointers obtained earlier.
std::unique_ptr<TParamCtrlMapping>* TParamCtrlMap::Place(int32_t Type, int32_t Number, bool Grow) {
    if (auto* single = Single(Type)) {
        return single;
    }
    TCCMappings* table = Table(Type);
    if (!table || Number < 0 || Number >= Limit(Type)) {
        return nullptr;
    }
    const auto size = static_cast<int32_t>(table->size());
    if (Number >= size) {
        if (!Grow) {
            return nullptr;
        }
        // Grows by at least kGrowStep without passing the limit. A CC table of 10 asked for number
        // 20 becomes 21 long, one of 120 asked for 121 becomes 128. Number was checked against the
        // limit, so it always fits.
        table->resize(
            static_cast<std::size_t>(std::min(Limit(Type), std::max(Number + 1, size + kGrowStep))));
    }
    return &(*table)[static_cast<std::size_t>(Number)];
}

TParamCtrlRow* TParamCtrlMap::AddRow(int32_t Type, int32_t Number, uint8_t Kind, int32_t Target,
                                     const int32_t* Extra) {
    auto* place = Place(Type, Number, true);
    if (!place) {
        return nullptr;
    }
    if (!*place) {
        *place = std::make_unique<TParamCtrlMapping>();
    }
    std::vector<TParamCtrlRow>& rows = (*place)->Rows;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const TParamCtrlRow& r) {
        // Without Extra the first row of this kind and target matches, whatever its own Extra is.
        return r.TargetKind == Kind && r.Target == Target && (!Extra || r.Extra == *Extra);
    });
    if (row == rows.end()) {
        rows.emplace_back();
        row = rows.end() - 1;
    }
    row->TargetKind = Kind;
    row->Target = Target;
    if (Extra) {
        row->Extra = *Extra;
    }
    // The index remains usable if the rows are reallocated during the rebuild; the iterator would
    // not.
    const std::size_t index = static_cast<std::size_t>(row - rows.begin());
    Changed();
    // The rebuild may have let the plug-in touch the map: look the row up again.
    auto* after = Place(Type, Number, false);
    return after && *after && index < (*after)->Rows.size() ? &(*after)->Rows[index] : nullptr;
}

TParamCtrlRow* TParamCtrlMap::AddMapping(int32_t Type, uint8_t Kind, int32_t Target, int32_t Number) {
    return AddRow(Type, Number, Kind, Target, nullptr);
}

TParamCtrlRow* TParamCtrlMap::AddMappingExtra(int32_t Type, uint8_t Kind, int32_t Extra, int32_t Target,
                                              int32_t Number) {
    // Single sources are turned away here, since AddRow alone would accept them.
    if (!Table(Type)) {
        return nullptr;
    }
    return AddRow(Type, Number, Kind, Target, &Extra);
}

// Unlike AddRow, it neither looks for an equal row nor calls Changed, so the caller has to trigger
// the rebuild. The new row has Target -1 and stays out of the used lists until a target is set.
TParamCtrlRow* TParamCtrlMap::AppendRow(int32_t Type, int32_t Number) {
    auto* place = Place(Type, Number, true);
    if (!place) {
        return nullptr;
    }
    if (!*place) {
        *place = std::make_unique<TParamCtrlMapping>();
    }
    return &(*place)->Rows.emplace_back();
}

TParamCtrlMapping* TParamCtrlMap::GetMapping(int32_t Type, int32_t Number) {
    // A lookup never grows a table; an unknown number and an empty slot both give null.
    auto* place = Place(Type, Number, false);
    return place ? place->get() : nullptr;
}

TParamCtrlRow* TParamCtrlMap::GetRow(int32_t Type, int32_t Number, int32_t Row) {
    TParamCtrlMapping* mapping = GetMapping(Type, Number);
    if (!mapping || Row < 0 || Row >= static_cast<int32_t>(mapping->Rows.size())) {
        return nullptr;
    }
    return &mapping->Rows[static_cast<std::size_t>(Row)];
}

void TParamCtrlMap::MoveMapping(int32_t Type, int32_t Number, int32_t NewType, int32_t NewNumber) {
    auto* source = Place(Type, Number, false);
    if (!source || !*source) {
        return;
    }
    // The destination may be created by growing a table, and that growth remains even if the user
    // then declines.
    auto* destination = Place(NewType, NewNumber, true);
    // Grow may have moved the source's table: find it again.
    source = Place(Type, Number, false);
    // Covers an invalid destination and a move onto itself; the mapping stays where it is.
    if (!destination || destination == source) {
        return;
    }
    if (*destination && !AskYesNo("Moving mapping to already allocated mapping index, overwrite?")) {
        return;
    }
    *destination = std::move(*source);
    Changed();
}

void TParamCtrlMap::DeleteMapping(int32_t Type, int32_t Number) {
    if (auto* place = Place(Type, Number, false); place && *place) {
        // The slot is emptied but not erased, because a mapping's number is its position in the
        // table.
        place->reset();
        Changed();
    }
}

void TParamCtrlMap::DeleteRow(int32_t Type, int32_t Number, int32_t Row) {
    TParamCtrlMapping* mapping = GetMapping(Type, Number);
    if (mapping && Row >= 0 && Row < static_cast<int32_t>(mapping->Rows.size())) {
        // Later rows move down by one index. A mapping that loses its last row still exists, so
        // FindFreeNumber keeps treating its number as taken.
        mapping->Rows.erase(mapping->Rows.begin() + Row);
        Changed();
    }
}

// The number is not reserved: until a mapping is placed there, another call returns the same one.
int32_t TParamCtrlMap::FindFreeNumber(int32_t Type) {
    if (auto* single = Single(Type)) {
        return *single ? -1 : 0;
    }
    TCCMappings* table = Table(Type);
    if (!table) {
        return -1;
    }
    const auto free = std::find(table->begin(), table->end(), nullptr);
    if (free != table->end()) {
        return static_cast<int32_t>(free - table->begin());
    }
    const auto size = static_cast<int32_t>(table->size());
    if (size >= Limit(Type)) {
        return -1;
    }
    // In a full table of 10 the size becomes 22 and 10, the first new slot, is returned. Only
    // empty slots are added, so the used lists stay correct without a rebuild.
    table->resize(static_cast<std::size_t>(std::min(Limit(Type), size + kFreeNumberStep)));
    return size;
}

void TParamCtrlMap::Rebuild(bool Notify) {
    if (UpdateLock != 0) {
        return;
    }
    // Entries are stored as number and row index rather than pointers, in ascending order. Rows
    // without a target still get their derived values but are not listed.
    const auto refill = [](TCCMappings& table, TUsedCCIndexArray& used) {
        used.clear();
        for (std::size_t number = 0; number < table.size(); ++number) {
            if (!table[number]) {
                continue;
            }
            std::vector<TParamCtrlRow>& rows = table[number]->Rows;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                rows[row].UpdateDerived();
                if (rows[row].Target >= 0) {
                    used.push_back({static_cast<int32_t>(number), static_cast<int32_t>(row)});
                }
            }
        }
        return static_cast<int32_t>(used.size());
    };
    NumUsedCC = refill(CCMappings, UsedCC);
    NumUsedRPN = refill(RPNMappings, UsedRPN);
    NumUsedNRPN = refill(NRPNMappings, UsedNRPN);
    // The single sources have no used list, so only their derived values need refreshing.
    for (auto* single : {&PitchBendMapping, &ChannelPressureMapping, &KeyPressureMapping}) {
        if (*single) {
            for (TParamCtrlRow& row : (*single)->Rows) {
                row.UpdateDerived();
            }
        }
    }
    // Notification comes last, so the plug-in sees finished lists and derived values.
    if (Notify && Plugin) {
        Plugin->BuildControllerMap();
        Plugin->ControllerMapChanged();
    }
}

// Other must be a different map, since it is cleared after the move. Only mappings change hands;
// each map keeps its own plug-in and update count.
void TParamCtrlMap::TakeMappings(TParamCtrlMap& Other) {
    CCMappings = std::move(Other.CCMappings);
    RPNMappings = std::move(Other.RPNMappings);
    NRPNMappings = std::move(Other.NRPNMappings);
    PitchBendMapping = std::move(Other.PitchBendMapping);
    ChannelPressureMapping = std::move(Other.ChannelPressureMapping);
    KeyPressureMapping = std::move(Other.KeyPressureMapping);
    // Also drops Other's used lists, which would otherwise refer to mappings it no longer owns.
    Other.Clear();
    Changed();
}
