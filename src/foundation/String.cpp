/*
 * Holds a text as one owned character array or null and does nearly all its work by building a new
 * array, then swapping it in for the old one. Lengths are not stored, so each length query scans
 * for the terminating zero. When an allocation fails the String ends up null, which is why
 * ReplaceAll tests its text again after each round. Moves and Adopt pass the array on without
 * copying; the destructor frees whatever is still held.
 */
#include "foundation/String.h"

#include "foundation/CharClass.h"
#include "foundation/MemoryPool.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Storage for `length` characters and the terminating zero, or null when memory is out.
char* NewStorage(std::size_t length) {
    // Neither this nor its callers write the terminating zero; they count on StringAlloc's memory
    // being zero-filled.
    return static_cast<char*>(StringAlloc(length + 1));
}

char* CopyText(const char* text, std::size_t length) {
    char* storage = NewStorage(length);
    if (storage)
        std::memcpy(storage, text, length);
    return storage;
}

} // namespace

int CompareNoCase(const char* a, const char* b) {
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    for (;; ++a, ++b) {
        // Compared unsigned, so bytes from 128 up sort after ASCII. Lower-casing also decides
        // order: "_" (95) comes before "A", taken as "a" (97).
        unsigned char ca = static_cast<unsigned char>(LowerAscii(*a));
        unsigned char cb = static_cast<unsigned char>(LowerAscii(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both texts ended together. A shorter prefix has already returned -1 above, its zero
        // being less than any character.
        if (ca == 0)
            return 0;
    }
}

String::String(const char* text) {
    if (text)
        text_ = CopyText(text, std::strlen(text));
}

String::String(const String& other) : String(other.text_) {}

String::String(String&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}

String::String(int number) {
    // The longest 32-bit value, "-2147483648", needs 12 bytes with its zero.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", number);
    text_ = CopyText(buffer, std::strlen(buffer));
}

String::~String() {
    StringFree(text_);
    text_ = nullptr;
}

String& String::operator=(const String& other) {
    return Assign(other);
}

String& String::operator=(String&& other) noexcept {
    // Without this test a self-move would free the text and then take back the dangling pointer.
    if (this != &other) {
        StringFree(text_);
        text_ = std::exchange(other.text_, nullptr);
    }
    return *this;
}

String& String::operator=(const char* text) {
    if (!text) {
        StringFree(text_);
        text_ = nullptr;
        return *this;
    }
    if (text == text_)
        return *this;
    return AssignText(text);
}

String& String::Assign(const String& other) {
    // Equal pointers also cover two null Strings. Past this test the arrays differ, so freeing
    // before copying cannot destroy the source.
    if (this == &other || text_ == other.text_)
        return *this;
    StringFree(text_);
    text_ = other.text_ ? CopyText(other.text_, std::strlen(other.text_)) : nullptr;
    return *this;
}

String& String::AssignText(const char* text) {
    char* copy = CopyText(text, std::strlen(text));
    StringFree(text_);
    text_ = copy;
    return *this;
}

String& String::Append(const String& other) {
    if (!other.text_)
        return *this;
    std::size_t length = text_ ? std::strlen(text_) : 0;
    std::size_t otherLength = std::strlen(other.text_);
    char* joined = NewStorage(length + otherLength);
    if (joined) {
        if (text_)
            std::memcpy(joined, text_, length);
        std::memcpy(joined + length, other.text_, otherLength);
    }
    // Freed only after both copies, so appending a String to itself works: "ab" becomes "abab".
    StringFree(text_);
    text_ = joined;
    return *this;
}

String String::Concat(const String& a, const String& b) {
    String result(a);
    result.Append(b);
    return result;
}

String String::Left(int n) const {
    if (!text_)
        return String();
    int length = GetLength();
    // Asking for 9 characters of "abc" gives 3; a negative n gives 0, and so an empty text, not
    // null.
    n = n < 0 ? 0 : (n > length ? length : n);
    return Adopt(CopyText(text_, static_cast<std::size_t>(n)));
}

String String::Right(int n) const {
    if (!text_)
        return String();
    int length = GetLength();
    n = n < 0 ? 0 : (n > length ? length : n);
    // For "report.txt" and n = 3 the copy starts at 10 - 3 = 7, giving "txt".
    return Adopt(CopyText(text_ + (length - n), static_cast<std::size_t>(n)));
}

int String::Find(const String& other) const {
    if (!text_ || !other.text_)
        return -1;
    const char* found = std::strstr(text_, other.text_);
    return found ? static_cast<int>(found - text_) : -1;
}

int String::FindChar(char c) const {
    if (!text_)
        return -1;
    const char* found = std::strchr(text_, c);
    return found ? static_cast<int>(found - text_) : -1;
}

void String::ReplaceAll(const String& find, const String& replacement) {
    // An empty `find` would match at every position, and the loop would never run out of matches.
    if (!text_ || find.IsEmpty())
        return;
    int findLength = find.GetLength();
    int replacementLength = replacement.GetLength();
    int from = 0;
    for (;;) {
        const char* found = std::strstr(text_ + from, find.text_);
        if (!found)
            return;
        int index = static_cast<int>(found - text_);
        String replaced = Left(index);
        replaced.Append(replacement);
        replaced.Append(Right(GetLength() - index - findLength));
        *this = std::move(replaced);
        if (!text_)
            return;
        // Skips the inserted text, so a replacement containing `find` cannot loop: "a%1b" with
        // "%1" replaced by "%1%1" matches at 1, and the search resumes at 1 + 4 = 5, on "b".
        from = index + replacementLength;
    }
}

void String::MakeUpper() {
    if (!text_)
        return;
    for (char* c = text_; *c; ++c)
        *c = UpperAscii(*c);
}

String String::Upper() const {
    String copy(*this);
    copy.MakeUpper();
    return copy;
}

bool String::Equals(const String& other) const {
    if (!text_ || !other.text_)
        return !text_ && !other.text_;
    return CompareNoCase(text_, other.text_) == 0;
}

bool String::Greater(const String& other) const {
    if (!text_ || !other.text_)
        return text_ && !other.text_;
    return CompareNoCase(text_, other.text_) > 0;
}

bool SameName(const String& a, const String& b) {
    // Equals alone tells null from "", so the empty case is settled first.
    return (a.IsEmpty() && b.IsEmpty()) || a.Equals(b);
}

int String::GetLength() const {
    return text_ ? static_cast<int>(std::strlen(text_)) : 0;
}

String String::Adopt(char* storage) {
    String result;
    // Set directly, without a copy; null storage from a failed allocation simply gives a null
    // String.
    result.text_ = storage;
    return result;
}
