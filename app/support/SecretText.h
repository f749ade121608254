#pragma once
// A key, or a text derived from one (reduced key, cipher key), held in a locked
// buffer of its own that no QString shares. The buffer is overwritten when the value
// is replaced or goes; room is reserved up front, and when a value must grow beyond
// it the old buffer is wiped before it is given back, so no grown-out copy remains.
#include "support/LockedBuffer.h"

#include <QString>
#include <QStringView>

#include <utility>

class SecretText {
public:
    SecretText() = default;
    explicit SecretText(QStringView text) { assign(text); }
    SecretText(SecretText&& other) noexcept
        : buffer_(std::move(other.buffer_)), size_(std::exchange(other.size_, 0))
    {}
    SecretText& operator=(SecretText&& other) noexcept
    {
        buffer_ = std::move(other.buffer_); // our old value is wiped as it goes
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // Room for n characters without moving.
    void reserve(qsizetype n);
    // Replaces the value; the old one is overwritten. text may be a view of this value.
    void assign(QStringView text);
    void append(QChar c) { insert(size_, QStringView(&c, 1)); }
    // text may be a view of this value, even when the value must grow.
    void insert(qsizetype pos, QStringView text);
    void remove(qsizetype pos, qsizetype n);
    void truncate(qsizetype n) { remove(n, size_ - n); }
    // Overwrites the value; the room stays.
    void clear() { truncate(0); }

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    QChar at(qsizetype i) const { return QChar(chars()[i]); }
    QStringView view() const { return {chars(), size_}; }
    operator QStringView() const { return view(); }
    // A QString over this very buffer, for calls that only read it while this value
    // lives unchanged. Never keep or change it: a change would copy the secret out.
    QString borrowed() const
    {
        return QString::fromRawData(reinterpret_cast<const QChar*>(chars()), size_);
    }

    // Whether the value is kept out of swap.
    bool locked() const { return buffer_.locked(); }

    friend bool operator==(const SecretText& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const SecretText& a, const QString& b)
    {
        return a.view() == QStringView(b);
    }
    friend bool operator==(const SecretText& a, const SecretText& b)
    {
        return a.view() == b.view();
    }

private:
    // Whether text lies in this value's own buffer.
    bool holds(QStringView text) const;
    char16_t* chars() const { return static_cast<char16_t*>(buffer_.data()); }
    qsizetype capacity() const { return qsizetype(buffer_.size() / sizeof(char16_t)); }

    LockedBuffer buffer_;
    qsizetype size_ = 0;
};
