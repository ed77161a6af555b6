/*
 * Implements the pointer list on top of a vector, with signed int indexes and counts. Indexed
 * access goes through CheckIndex before the vector is touched, while Remove and AddUnique find
 * their entry by a linear search for an equal pointer. Deleting or clearing drops pointers and
 * leaves the objects alone.
 */
#include "base/xs_list.h"

#include <algorithm>
#include <stdexcept>
#include <string>

void TList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

void TList::SetCapacity(int NewCapacity) {
    if (NewCapacity < Count())
        throw std::out_of_range("List capacity out of bounds (" + std::to_string(NewCapacity) + ")");
    if (NewCapacity == Capacity())
        return;
    // A vector's reserve never shrinks it, so the items are copied into a new vector reserved at
    // the wanted size and the two are swapped. If the allocation throws, FItems is still as it
    // was.
    std::vector<void*> resized;
    resized.reserve(static_cast<std::size_t>(NewCapacity));
    resized.assign(FItems.begin(), FItems.end());
    FItems.swap(resized);
}

void* TList::Get(int Index) const {
    CheckIndex(Index, Count());
    return FItems[static_cast<std::size_t>(Index)];
}

void TList::Put(int Index, void* Item) {
    CheckIndex(Index, Count());
    FItems[static_cast<std::size_t>(Index)] = Item;
}

int TList::Add(void* Item) {
    FItems.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    // The limit is one higher than elsewhere because Index == Count is valid here and appends.
    CheckIndex(Index, Count() + 1);
    FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item) {
    const int index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

int TList::IndexOf(const void* Item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Pack() {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}

void TList::Clear() {
    FItems.clear();
    // clear alone would keep the storage; this asks the vector to give it back.
    FItems.shrink_to_fit();
}

void TCustomXSList::TrimCapacity() {
    SetCapacity(Count());
}

int TCustomXSList::AddUnique(void* Item) {
    // nullptr is compared like any other pointer, so it is added once at most while an empty entry
    // remains.
    const int index = IndexOf(Item);
    return index >= 0 ? index : Add(Item);
}
