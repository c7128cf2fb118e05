// The program's own text class: one exclusively owned, zero-terminated 8-bit character array
// from the string allocator, or null. Null and empty are different values; comparisons ignore
// case.
#pragma once

#include <cstddef>

class String {
public:
    String() = default;
    String(const char* text); // NOLINT: texts convert implicitly, as everywhere in the program
    String(const String& other);
    String(String&& other) noexcept;
    explicit String(int number); // "%d"
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    // Assigning a String its own text does nothing; a null source leaves a null String.
    String& Assign(const String& other);
    // Copies a text that must not be null and must not be this String's own storage.
    String& AssignText(const char* text);

    // In place: this text followed by `other`. A null argument does nothing; appending to a
    // null String gives a copy of the argument.
    String& Append(const String& other);
    static String Concat(const String& a, const String& b);

    // The first and last n characters; n is clamped to 0..length. Left of a null String is
    // null.
    String Left(int n) const;
    String Right(int n) const;
    // Index of the first occurrence, -1 when there is none (or when this String is null).
    int Find(const String& other) const;
    int FindChar(char c) const;
    // Replaces every occurrence of `find`, continuing after each inserted replacement.
    void ReplaceAll(const String& find, const String& replacement);
    void MakeUpper();
    String Upper() const;

    // Case-insensitive comparisons; a null String equals only a null String and sorts before
    // every text.
    bool Equals(const String& other) const;
    bool Greater(const String& other) const;
    bool NotGreater(const String& other) const { return !Greater(other); }

    int GetLength() const;
    bool IsNull() const { return text_ == nullptr; }
    bool IsEmpty() const { return text_ == nullptr || text_[0] == '\0'; }
    // The text itself, or null.
    const char* Text() const { return text_; }
    // The text, or "" for a null String (for printing and the runtime library).
    const char* CStr() const { return text_ ? text_ : ""; }
    // Direct access to the storage, for operations that edit the text in place.
    char* Buffer() { return text_; }

    // Takes ownership of `storage`, which must come from StringAlloc.
    static String Adopt(char* storage);

    // Path operations (StringPaths.cpp). Paths may be Windows paths: the last backslash
    // separates, else the last slash, else the last colon. None touches the file system.
    String GetFileName() const;
    // In place: drops the last separator and what follows; a colon that is the only separator
    // stays ("C:"); a text without any separator becomes empty.
    void RemoveFileName();
    String GetDirectory() const;
    // The text after the last "." of the whole path; null when there is no ".".
    String GetExtension() const;
    void RemoveExtension();
    String WithoutExtension() const;
    // The file name without its extension; empty (not null) for a null String.
    String GetTitle() const;
    // The title under which the desktop shows the file. Linux desktops show no title of their
    // own, so this is GetTitle.
    String GetFileTitle() const;
    // In place: a separator (unless this is null or empty), then the component. The separator
    // is a slash after a path of this machine ("/home/..."), a backslash after any other.
    void AppendPathComponent(const String& component);
    // A copy shortened to at most `width` characters for display, "\...\" standing for the
    // folders left out. When even the file name is too long: the file name, or an empty text
    // when keepName is false.
    String AbbreviatePath(int width, bool keepName) const;

    // Stored file references (FileReference.cpp), relative to the current reference folder.
    String ToReference() const;
    String FromReference() const;

private:
    char* text_ = nullptr;
};

// Case-insensitive comparison of two texts by their lower-case forms (null sorts first),
// independent of the process locale.
int CompareNoCase(const char* a, const char* b);

// Names compare ignoring case; two empty names (null or "") are the same name.
bool SameName(const String& a, const String& b);
