#include "core/style_sheet.h"

#include <algorithm>
#include <cstring>

#include "core/document_access.h"
#include "core/font_info.h"
#include "core/property_stack.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

constexpr int32_t kFirstSequence = 10;
constexpr size_t kMaxKeyParts = 10;

TSelectorPart SplitSimpleSelector(std::string text) {
    TSelectorPart part;
    size_t at = text.find(':');
    if (at != std::string::npos) {
        part.Pseudo = text.substr(at + 1);
        text.erase(at);
    }
    at = text.find('#');
    if (at != std::string::npos) {
        part.Id = text.substr(at + 1);
        text.erase(at);
    }
    at = text.find('.');
    if (at != std::string::npos) {
        part.Class = text.substr(at + 1);
        text.erase(at);
    }
    part.Tag = std::move(text);
    return part;
}

// The same split without copies, for the many keys a scan only passes.
struct TSelectorView {
    std::string_view Tag, Class, Id, Pseudo;
};

TSelectorView SplitSimpleView(std::string_view text) {
    TSelectorView part;
    size_t at = text.find(':');
    if (at != std::string_view::npos) {
        part.Pseudo = text.substr(at + 1);
        text = text.substr(0, at);
    }
    at = text.find('#');
    if (at != std::string_view::npos) {
        part.Id = text.substr(at + 1);
        text = text.substr(0, at);
    }
    at = text.find('.');
    if (at != std::string_view::npos) {
        part.Class = text.substr(at + 1);
        text = text.substr(0, at);
    }
    part.Tag = text;
    return part;
}

bool FieldMatches(const std::string& field, const std::string& value) {
    return field.empty() || field == value;
}

bool PartMatches(const TSelectorPart& part, const TProperties& entry) {
    return !part.Dead && FieldMatches(part.Tag, entry.ElemTag) && FieldMatches(part.Class, entry.ElemClass) &&
           FieldMatches(part.Id, entry.ElemId) && FieldMatches(part.Pseudo, entry.ElemPseudo);
}

bool IsNumber(const Variant& v) {
    return v.VarType() == TVarType::varInteger || v.VarType() == TVarType::varDouble;
}

// One rule merged into an element, value by value; the element's link fonts
// follow the font and colour values.
void MergeRuleInto(const TProperties& rule, TProperties& element) {
    for (int i = 0; i < PropertyCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const Variant& v = rule.Values[k];
        if (v.IsEmpty() || v.IsNull()) continue;
        switch (i) {
        case piFontFamily:
        case piFontSize:
        case piFontStyle:
        case piFontWeight:
        case piTextDecoration:
        case piLetterSpacing:
        case piColor:
        case piBackgroundColor: {
            element.SetByRule[k] = true;
            element.Values[k] = v;
            if (!element.HasLinkFonts || !element.LinkFonts) break;
            const std::string text = v.AsString();
            for (ThtFontInfo& info : element.LinkFonts->Ar) {
                switch (i) {
                case piFontFamily: ResolveFontFamily(text, info.FontName); break;
                case piFontSize:
                    // Sizes of the built-in sheet are points already.
                    info.SizePoints = IsNumber(v)
                                          ? v.AsDouble()
                                          : static_cast<double>(FontSizeToPoints(text, info.SizePoints));
                    break;
                case piFontStyle:
                    if (text == "italic" || text == "oblique")
                        info.Style.Include(fsItalic);
                    else if (text == "normal")
                        info.Style.Exclude(fsItalic);
                    break;
                case piFontWeight: {
                    int32_t n = 0;
                    if (text.find("bold") != std::string::npos)
                        info.Style.Include(fsBold);
                    else if (text.find("normal") != std::string::npos)
                        info.Style.Exclude(fsBold);
                    else if (TryStrToInt(text, n) && n >= 600)
                        info.Style.Include(fsBold);
                    break;
                }
                case piTextDecoration:
                    if (text == "underline")
                        info.Style.Include(fsUnderline);
                    else if (text == "line-through")
                        info.Style.Include(fsStrikeOut);
                    else if (text == "none")
                        info.Style.Exclude(fsUnderline).Exclude(fsStrikeOut);
                    break;
                case piLetterSpacing: info.LetterSpacing = v; break;
                case piColor: info.Color = v.AsInteger(); break;
                case piBackgroundColor: info.Background = v.AsInteger(); break;
                default: break;
                }
            }
            break;
        }
        default:
            if (i >= piMarginTop && i <= piLeft && v.IsInteger(UnsetValue)) break;
            element.SetByRule[k] = true;
            element.Values[k] = v;
            break;
        }
    }
}

// The rules under key: the first that equals it ignoring case, then those
// after it that equal it exactly.
void CollectRulesWithKey(const TStyleList& styles, const std::string& key,
                         std::vector<const TProperties*>& rules) {
    int index = 0;
    if (!styles.Find(key, index)) return;
    for (int first = index; index < styles.Count() && (index == first || styles.Strings(index) == key);
         ++index)
        if (const TProperties* rule = styles.Entry(index)) rules.push_back(rule);
}

struct CascadeRequest {
    const TStyleList& Styles;
    const std::string& Tag;
    const std::string& Class;
    const std::string& Id;
    const std::string& Pseudo;
};

// Whether the scan goes on past the key at position; a descendant rule whose
// subject fits the element is collected.
bool ScanDescendantKey(const CascadeRequest& request, int position,
                       std::vector<TCascadePlan::TDescendant>& candidates) {
    const std::string& key = request.Styles.Strings(position);
    // Most keys a scan passes are simple ones: look at the subject alone
    // before splitting the whole key.
    const size_t space = key.find(' ');
    {
        const TSelectorView subject = SplitSimpleView(std::string_view(key).substr(0, space));
        if (!(subject.Tag == request.Tag || subject.Class == request.Class ||
              subject.Pseudo == request.Pseudo))
            return false;
        if (space == std::string::npos) return true;
        auto fits = [](std::string_view field, const std::string& value) {
            return field.empty() || field == value;
        };
        // A subject that does not fit the element needs no ancestors.
        if (!(fits(subject.Tag, request.Tag) && fits(subject.Class, request.Class) &&
              fits(subject.Id, request.Id) && fits(subject.Pseudo, request.Pseudo)))
            return true;
    }
    std::vector<TSelectorPart> parts = SplitSelectorKey(key);
    if (parts.size() < 2) return true;
    const TSelectorPart& subject = parts[0];
    if (subject.Dead ||
        !(FieldMatches(subject.Tag, request.Tag) && FieldMatches(subject.Class, request.Class) &&
          FieldMatches(subject.Id, request.Id) && FieldMatches(subject.Pseudo, request.Pseudo)))
        return true;
    if (const TProperties* rule = request.Styles.Entry(position))
        candidates.push_back(TCascadePlan::TDescendant{rule, DescendantSequence(key), std::move(parts)});
    return true;
}

// A descendant rule applies when its ancestor parts are found in order going
// up from ancestorTop; the root (index 0) holds the document's defaults, not
// an element.
void MatchAncestors(const TCascadePlan::TDescendant& candidate, const TPropStack& stack, int ancestorTop,
                    std::vector<std::pair<int64_t, const TProperties*>>& matches) {
    const std::vector<TSelectorPart>& parts = candidate.Parts;
    size_t k = 1;
    const int top = std::min(ancestorTop, stack.Count() - 1);
    for (int i = top; i >= 1 && k < parts.size(); --i) {
        if (!PartMatches(parts[k], *stack.ItemAt(i))) continue;
        if (k == parts.size() - 1) matches.emplace_back(candidate.Sequence, candidate.Rule);
        ++k;
    }
}

} // namespace

std::vector<TSelectorPart> SplitSelectorKey(std::string_view key) {
    std::vector<std::string> texts;
    std::string rest(key);
    while (texts.size() < kMaxKeyParts - 1) {
        const size_t space = rest.find(' ');
        if (space == std::string::npos) break;
        texts.push_back(rest.substr(0, space));
        rest = Trim(rest.substr(space + 1));
    }
    if (!rest.empty() || texts.empty()) texts.push_back(rest);

    std::vector<TSelectorPart> parts;
    parts.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string text = texts[i];
        bool dead = false;
        if (i == 1) {
            size_t digits = 0;
            while (digits < text.size() && IsDigit(text[digits])) ++digits;
            text.erase(0, digits);
            // An ancestor written as digits ("12 p") is gone with the count
            // and sequence number; such a rule matches nothing.
            dead = text.empty();
        }
        TSelectorPart part = SplitSimpleSelector(std::move(text));
        part.Dead = dead;
        parts.push_back(std::move(part));
    }
    return parts;
}

int64_t DescendantSequence(std::string_view key) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < key.size()) {
        while (at < key.size() && key[at] == ' ') ++at;
        const size_t start = at;
        while (at < key.size() && key[at] != ' ') ++at;
        if (at > start) words.push_back(key.substr(start, at - start));
    }
    if (words.size() < 2) return 0;
    const std::string count = std::to_string(words.size() - 1);
    std::string_view digits = words[1];
    size_t n = 0;
    while (n < digits.size() && IsDigit(digits[n])) ++n;
    digits = digits.substr(0, n);
    if (digits.size() <= count.size() || digits.substr(0, count.size()) != count) return 0;
    digits.remove_prefix(count.size());
    if (digits.size() > 18) return INT64_MAX;
    int64_t sequence = 0;
    for (char c : digits) sequence = sequence * 10 + (c - '0');
    return sequence;
}

TStyleList::TStyleList(TDocumentAccess* document) : document_(document) {
    SetOwnsObjects(true);
    SetSorted(true);
    SetDuplicates(TDuplicates::dupAccept);
}

TStyleList::~TStyleList() { defaultEntry_ = nullptr; }

void TStyleList::Clear() {
    defaultEntry_ = nullptr;
    pending_.clear();
    pendingIndex_.clear();
    TStringList::Clear();
    sequenceCounter_ = kFirstSequence;
}

void TStyleList::Delete(int index) {
    if (index >= 0 && index < Count() && Objects(index) == defaultEntry_) defaultEntry_ = nullptr;
    TStringList::Delete(index);
}

int TStyleList::AddObject(const std::string& key, TObject* object) {
    // Every entry is a property set: a bare key gets an empty one.
    if (!object) object = new TProperties();
    auto* entry = dynamic_cast<TProperties*>(object);
    if (!entry) {
        delete object;
        throw EListError("A style list holds property sets only");
    }
    entry->ElemTag = key;
    return TStringList::AddObject(key, object);
}

int TStyleList::AddEntry(const std::string& key, std::unique_ptr<TProperties> entry) {
    return AddObject(key, entry.release());
}

TProperties* TStyleList::Entry(int index) const { return dynamic_cast<TProperties*>(Objects(index)); }

TProperties* TStyleList::FindEntry(std::string_view key) const {
    int index = 0;
    if (Find(std::string(key), index)) return Entry(index);
    if (pending_.empty()) return nullptr;
    const auto it = pendingIndex_.find(LowerCase(key));
    return it == pendingIndex_.end() ? nullptr : pending_[it->second].second.get();
}

void TStyleList::BeginBulkStore() { ++bulkDepth_; }

void TStyleList::EndBulkStore() {
    if (bulkDepth_ == 0 || --bulkDepth_ > 0 || pending_.empty()) return;
    std::vector<std::pair<std::string, std::unique_ptr<TProperties>>> pending;
    pending.swap(pending_);
    pendingIndex_.clear();
    // No waiting key equals a listed one (it would have been found), so
    // appending and one stable sort give the order in-place inserts give.
    SetSorted(false);
    try {
        for (auto& [key, entry] : pending) AddEntry(key, std::move(entry));
    } catch (...) {
        SetSorted(true);
        throw;
    }
    SetSorted(true);
}

void TStyleList::StoreDeclaration(const std::string& key, std::string_view propertyName,
                                  const std::string& value) {
    int index = 0;
    if (!LookupPropertyIndex(propertyName, index)) return;
    TProperties* entry = FindEntry(key);
    std::unique_ptr<TProperties> fresh;
    if (!entry) {
        fresh = std::make_unique<TProperties>();
        entry = fresh.get();
    }
    StoreByIndex(*entry, key, index, value);
    if (fresh) {
        if (bulkDepth_ > 0) {
            fresh->ElemTag = key;
            pendingIndex_.emplace(LowerCase(key), pending_.size());
            pending_.emplace_back(key, std::move(fresh));
        } else {
            AddEntry(key, std::move(fresh));
        }
    }
    if (key.find(":hover") != std::string::npos && document_) document_->SetLinksActive(true);
    if (key == "a") StoreDeclaration("::link", propertyName, value);
}

void TStyleList::StoreByIndex(TProperties& entry, const std::string& key, int index,
                              const std::string& value) {
    TColor parsed = 0;
    // A colour that does not parse changes nothing here.
    if (entry.StoreValue(index, value, nullptr, parsed) && index == piColor) {
        if (key == ":link") {
            SetStateColor("hover", parsed);
            SetStateColor("visited", parsed);
        } else if (key == ":visited") {
            SetStateColor("hover", parsed);
        }
    }
}

TProperties* TStyleList::AddCopy(const std::string& key, const TProperties& properties) {
    auto entry = std::make_unique<TProperties>();
    entry->CopyAll(properties);
    TProperties* raw = entry.get();
    AddEntry(key, std::move(entry));
    return raw;
}

void TStyleList::SetStateColor(std::string_view state, TColor colour) {
    if (TProperties* entry = FindEntry("::" + std::string(state))) entry->Values[piColor] = Variant(colour);
}

std::string TStyleList::NextSequenceText() {
    const std::string text = std::to_string(sequenceCounter_);
    if (sequenceCounter_ < INT32_MAX) ++sequenceCounter_;
    return text;
}

const TCascadePlan& TStyleList::CascadePlanFor(const std::string& tag, const std::string& cls,
                                               const std::string& id, const std::string& pseudo) {
    if (planRevision_ != Revision()) {
        // Only a key's subject (the text before its first space) is
        // matched against the element's own ID; ancestors' IDs are matched
        // on the stack at each use. Without '#' in any subject the ID
        // changes no plan, and elements with IDs of their own share one.
        hasIdKeys_ = false;
        for (int k = 0; k < Count() && !hasIdKeys_; ++k) {
            const std::string& key = Strings(k);
            hasIdKeys_ = key.find('#') < key.find(' ');
        }
        plans_.clear();
        planCandidates_ = 0;
        planRevision_ = Revision();
    } else if (plans_.size() >= MaxPlans) {
        plans_.clear();
        planCandidates_ = 0;
    }
    static const std::string kNoId;
    const std::string& planId = hasIdKeys_ ? id : kNoId;
    // Elements with huge class or ID texts are planned each time rather
    // than kept: the memo's size stays bounded whatever the document says.
    const size_t keyText = tag.size() + cls.size() + planId.size() + pseudo.size();
    if (keyText > MaxPlanKeyText) {
        uncachedPlan_ = BuildCascadePlan(tag, cls, planId, pseudo);
        return uncachedPlan_;
    }
    // Each field with its length before it, so no two element keys share
    // a text.
    planKey_.clear();
    for (const std::string* field : {&tag, &cls, &planId, &pseudo}) {
        const size_t size = field->size();
        char bytes[sizeof size];
        std::memcpy(bytes, &size, sizeof size);
        planKey_.append(bytes, sizeof size);
        planKey_.append(*field);
    }
    const auto found = plans_.find(planKey_);
    if (found != plans_.end()) return found->second;
    TCascadePlan plan = BuildCascadePlan(tag, cls, planId, pseudo);
    // The kept plans hold at most MaxPlanCandidates rules and descendant
    // candidates together, however large the sheet: a sheet of many
    // descendant rules gets fewer plans, not more memory.
    size_t candidates = plan.Rules.size();
    for (const auto& group : plan.Descendants) candidates += group.size();
    if (candidates > MaxPlanCandidates) {
        uncachedPlan_ = std::move(plan);
        return uncachedPlan_;
    }
    if (planCandidates_ + candidates > MaxPlanCandidates) {
        plans_.clear();
        planCandidates_ = 0;
    }
    planCandidates_ += candidates;
    return plans_.emplace(planKey_, std::move(plan)).first->second;
}

TCascadePlan TStyleList::BuildCascadePlan(const std::string& tag, const std::string& cls,
                                          const std::string& id, const std::string& pseudo) const {
    TCascadePlan plan;
    const std::string& t = tag;
    const std::string& c = cls;
    const std::string& i = id;
    const std::string& p = pseudo;
    // The visited and hover states sit on top of the link's own entry,
    // which already has the plain rules.
    const bool plain = p.empty() || (p != "hover" && p != "visited");
    const bool hasC = !c.empty(), hasI = !i.empty(), hasP = !p.empty();
    // Most elements skip most keys: a key is built only when its rule can
    // apply, in one buffer kept across keys.
    std::string key;
    auto collect = [&](bool condition, const auto&... parts) {
        if (!condition) return;
        key.clear();
        (key.append(parts), ...);
        CollectRulesWithKey(*this, key, plan.Rules);
    };
    collect(t == "a" && hasP, "::", p);
    collect(plain, t);
    collect(hasP, ":", p);
    collect(hasC && plain, ".", c);
    collect(hasC && plain, t, ".", c);
    collect(hasP, t, ":", p);
    collect(hasC && hasP, ".", c, ":", p);
    collect(hasC && hasP, t, ".", c, ":", p);
    collect(hasI, "#", i);
    collect(hasI, t, "#", i);
    collect(hasI && hasC, ".", c, "#", i);
    collect(hasI && hasP, "#", i, ":", p);
    collect(hasI && hasP, t, "#", i, ":", p);
    collect(hasI && hasC, t, ".", c, "#", i);
    collect(hasI && hasC && hasP, ".", c, "#", i, ":", p);
    collect(hasI && hasC && hasP, t, ".", c, "#", i, ":", p);

    const CascadeRequest request{*this, t, c, i, p};
    size_t group = 0;
    for (const std::string& prefix : {t, "." + c, ":" + p}) {
        int position = 0;
        Find(prefix, position);
        while (position < Count() && Strings(position).starts_with(prefix) &&
               ScanDescendantKey(request, position, plan.Descendants[group]))
            ++position;
        ++group;
    }
    return plan;
}

void TProperties::ApplyCascade(TStyleList* styles, TPropStack& stack, int ancestorTop, const std::string& tag,
                               const std::string& cls, const std::string& id, const std::string& pseudo,
                               const std::string& title, const std::shared_ptr<TProperties>& inlineStyle) {
    const Variant& inheritedSize = Values[piFontSize];
    long double parentSize = DefaultPointSize();
    if (inheritedSize.VarType() == TVarType::varDouble && inheritedSize.AsDouble() > 0)
        parentSize = inheritedSize.AsDouble();

    if (styles) {
        const TCascadePlan& plan = styles->CascadePlanFor(tag, cls, id, pseudo);
        for (const TProperties* rule : plan.Rules) MergeRuleInto(*rule, *this);
        std::vector<std::pair<int64_t, const TProperties*>> matches;
        for (const std::vector<TCascadePlan::TDescendant>& group : plan.Descendants) {
            if (group.empty()) continue;
            matches.clear();
            for (const TCascadePlan::TDescendant& candidate : group)
                MatchAncestors(candidate, stack, ancestorTop, matches);
            // Later rules win: merge in the order the rules were read, which
            // the key's text order does not keep once sequence numbers grow
            // a digit.
            std::stable_sort(matches.begin(), matches.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& match : matches) MergeRuleInto(*match.second, *this);
        }
    }

    if (inlineStyle) MergeRuleInto(*inlineStyle, *this);

    const Variant& size = Values[piFontSize];
    if (!IsNumber(size))
        Values[piFontSize] = Variant(static_cast<double>(FontSizeToPoints(size.AsString(), parentSize)));

    ElemTag = tag;
    ElemClass = cls;
    ElemId = id;
    ElemPseudo = pseudo;
    InlineStyle = inlineStyle;
    if (!title.empty()) ElemTitle = title;

    if (pseudo == "link") {
        if (!LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>();
        BuildLinkFontInfos(styles, stack, ancestorTop + 1);
        HasLinkFonts = true;
    }
}

} // namespace orvane
