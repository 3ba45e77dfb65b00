// TRareString: a string that most elements never set (an ID, a title), in
// the room of one pointer: the text is on the heap only while it is not
// empty. It reads as a const std::string& wherever one is asked for.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace orvane {

class TRareString {
public:
    TRareString() = default;
    TRareString(std::string_view text) { Assign(text); }
    TRareString(const TRareString& other) { Assign(other.str()); }
    TRareString(TRareString&&) noexcept = default;
    TRareString& operator=(const TRareString& other) {
        if (this != &other) Assign(other.str());
        return *this;
    }
    TRareString& operator=(TRareString&&) noexcept = default;
    TRareString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    TRareString& operator=(const std::string& text) { return *this = std::string_view(text); }
    TRareString& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }

    bool empty() const { return !text_; }
    size_t size() const { return text_ ? text_->size() : 0; }
    void clear() { text_.reset(); }
    const std::string& str() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }

    friend bool operator==(const TRareString& a, std::string_view b) {
        return std::string_view(a.str()) == b;
    }
    friend bool operator==(const TRareString& a, const TRareString& b) { return a.str() == b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const TRareString& s) { return out << s.str(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    void Assign(std::string_view text) {
        if (text.empty())
            text_.reset();
        else if (text_)
            text_->assign(text);
        else
            text_ = std::make_unique<std::string>(text);
    }

    std::unique_ptr<std::string> text_;
};

} // namespace orvane
