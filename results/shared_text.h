#pragma once

// A text that many trials hold alike (the participant, the session, the plan, the screen): one
// immutable copy that every trial holding it points to. A copy costs a count, not the characters,
// and a trial holds 8 bytes for each such text: a file of a million trials holds each session's
// texts once. It reads as the std::string it holds; an empty text holds nothing.

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace yabane {

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text) : block_(text.empty() ? nullptr : new Block{{1}, std::move(text)}) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    SharedText(const SharedText& other) noexcept : block_(other.block_)
    {
        if (block_)
            block_->count.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedText& operator=(SharedText other) noexcept
    {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedText()
    {
        if (block_ && block_->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block_;
    }

    const std::string& str() const { return block_ ? block_->text : empty_(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !block_; }
    std::size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    void clear() { *this = SharedText(); }

    friend bool operator==(const SharedText& a, const SharedText& b)
    {
        return a.block_ == b.block_ || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b)
    {
        return a.str().compare(b.str()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b)
    {
        return std::string_view(a.str()).compare(b) <=> 0;
    }
    friend std::string operator+(const SharedText& a, std::string_view b) { return a.str() + std::string(b); }
    friend std::string operator+(std::string_view a, const SharedText& b) { return std::string(a) + b.str(); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }

private:
    struct Block {
        std::atomic<std::size_t> count;
        const std::string text;
    };
    static const std::string& empty_()
    {
        static const std::string none;
        return none;
    }
    Block* block_ = nullptr;
};

}  // namespace yabane

template <>
struct std::hash<yabane::SharedText> {
    std::size_t operator()(const yabane::SharedText& t) const noexcept { return std::hash<std::string>{}(t.str()); }
};
