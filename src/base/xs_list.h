#pragma once

#include <vector>

// A list of untyped pointers, the base of the program's object lists. The list never owns its
// items. An index outside 0 .. Count - 1 throws std::out_of_range ("List index out of bounds").
class TList {
public:
    virtual ~TList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    // Sets the room for items; below Count it throws std::out_of_range.
    void SetCapacity(int NewCapacity);

    void* Get(int Index) const;
    void Put(int Index, void* Item);
    void* operator[](int Index) const { return Get(Index); }

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Removes the first entry equal to Item; answers its former index or -1.
    int Remove(void* Item);
    int IndexOf(const void* Item) const;
    // Removes every empty (nullptr) entry, keeping the order of the others.
    void Pack();
    virtual void Clear();

private:
    void CheckIndex(int Index, int Limit) const;

    std::vector<void*> FItems;
};

// The program's list class: adds capacity trimming and unique adding to the pointer list.
class TCustomXSList : public TList {
public:
    // The capacity is set to the count.
    virtual void TrimCapacity();
    // The index of Item when the list holds it already; otherwise Item is appended and its new
    // index returned.
    virtual int AddUnique(void* Item);
};

// The class that the program's own lists derive from.
class TXSList : public TCustomXSList {};
