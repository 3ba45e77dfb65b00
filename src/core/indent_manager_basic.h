// Float edges: where a line may start and end at a given Y. A layout area has
// the open edges of the blocks being laid out (owned by the block that opened
// them, bottom OpenEdgeBottom) and the edges of the floats placed so far (no
// owner, a real bottom). Only floats and the current owner's open edges count,
// so the open edges of enclosing containers are ignored.
//
// A container laying out content: remember CurrentOwner, make itself the
// owner, AddLeftEdge/AddRightEdge at its content sides from its top, lay out,
// delete both edges by the indexes returned, take LowestFloatBottom into its
// height, restore the owner. Records are only appended and nested containers
// remove theirs first, so the indexes stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane {

// The bottom of an open edge: below any document.
constexpr int32_t OpenEdgeBottom = 9999999;

class IndentRec {
public:
    IndentRec(int32_t x, int32_t top, int32_t bottom, const void* owner)
        : X(x), Top(top), Bottom(bottom), Owner(owner) {}

    int32_t X;         // relative to the area's left origin
    int32_t Top;       // first Y at which the edge applies
    int32_t Bottom;    // first Y at which it no longer applies
    const void* Owner; // null for a float
};

// One side's records, in the order they were added, with what lets a
// question at some Y pass over the floats that end above it: per record,
// the largest bottom of the floats up to it. Records do not change once
// added; taking one out recomputes the entries after it.
class TEdgeList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const IndentRec* Items(int index) const;
    const IndentRec* operator[](int index) const { return Items(index); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    int Add(std::unique_ptr<IndentRec> rec);
    void Delete(int index);
    void ClearAndFree();

    // The first record that a question at y cannot pass over: every float
    // before it ends at or above y. The open edges before it are among
    // OpenEdges().
    int FirstReaching(int32_t y) const;
    // The indexes of the records with an owner, ascending.
    const std::vector<int>& OpenEdges() const;
    // The largest bottom among the floats; false when there are none.
    bool LargestFloatBottom(int32_t& bottom) const;

private:
    void IndexFrom(size_t first);

    // Made with the first record and dropped with the last: every table
    // cell has a list of its own, empty once its layout is done.
    struct TIndex {
        // Per record: the largest float bottom up to it (INT64_MIN before
        // the first float).
        std::vector<int64_t> Reach;
        std::vector<int> Open;
    };
    std::vector<std::unique_ptr<IndentRec>> items_;
    std::unique_ptr<TIndex> index_;
};

class IndentManagerBasic {
public:
    IndentManagerBasic() = default;
    virtual ~IndentManagerBasic() = default;
    IndentManagerBasic(const IndentManagerBasic&) = delete;
    IndentManagerBasic& operator=(const IndentManagerBasic&) = delete;

    // Frees every record and clears the current owner.
    void ResetEdges();
    // Stores left origin and right limit and clears the current owner.
    void SetFrame(int32_t leftOrigin, int32_t rightLimit);

    int32_t LeftEdgeAt(int32_t y) const;
    int32_t RightEdgeAt(int32_t y) const;
    // The largest bottom among the floats of both sides; 0 without floats.
    int32_t LowestFloatBottom() const;
    // Per side, the largest float bottom plus 1; 0 for a side without floats.
    void ClearLevels(int32_t& leftY, int32_t& rightY) const;
    // The next Y below y at which a float ends (y when none does).
    int32_t NextEdgeChangeBelow(int32_t y) const;
    // The same among the first lCount left and rCount right records only.
    int32_t NextFloatEndAmong(int32_t y, int lCount, int rCount) const;

    // Append an open edge owned by the current owner; answer its index.
    int AddLeftEdge(int32_t x, int32_t top);
    int AddRightEdge(int32_t x, int32_t top);
    void DeleteLeftEdge(int index) { L.Delete(index); }
    void DeleteRightEdge(int index) { R.Delete(index); }

    int32_t Width = 0;
    TEdgeList L;
    TEdgeList R;
    const void* CurrentOwner = nullptr;
    int32_t LeftOrigin = 0;
    int32_t RightLimit = 0;

protected:
    bool Counts(const IndentRec& rec, int32_t y) const {
        return rec.Top <= y && y < rec.Bottom && (rec.Owner == nullptr || rec.Owner == CurrentOwner);
    }

private:
    // Moves x to each edge of list that counts at y and is better.
    template <class Better> void EdgeAt(const TEdgeList& list, int32_t y, int32_t& x, Better better) const;
};

} // namespace orvane
