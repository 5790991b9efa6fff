#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <type_traits>
#include <utility>

namespace ferrowin {

// A failure as the user will read it: whole sentences that name the file or field and the reason.
struct Failure {
    QString message;
};

// The failure with what was being done said first: "The game files were not loaded." followed by
// the failure's own sentences.
inline Failure in_context(const QString& what_failed, const Failure& failure)
{
    return Failure{what_failed + QLatin1Char(' ') + failure.message};
}
inline Failure in_context(const QString& what_failed, const QString& message)
{
    return in_context(what_failed, Failure{message});
}

// A value or the reason why there is none. Errors travel as values between the layers; a result
// that nobody looks at is a mistake the compiler reports. `E` is Failure, or a type that tells a
// caller what happened so that it can word it.
template <typename T, typename E = Failure> class [[nodiscard]] Result {
public:
    Result(T value)
        : value_(std::move(value))
    {
    }
    Result(E failure)
        : error_(std::move(failure))
    {
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return checked(); }
    T& value() & { return checked(); }
    T&& value() && { return std::move(checked()); }
    const T* operator->() const { return &checked(); }
    T* operator->() { return &checked(); }

    // The failure (its message for a plain Failure); empty for a value.
    decltype(auto) error() const
    {
        if constexpr (std::is_same_v<E, Failure>)
            return (error_.message);
        else
            return (error_);
    }

private:
    T& checked() const
    {
        Q_ASSERT_X(ok(), "Result", "the value of a failure was asked for");
        return const_cast<T&>(*value_);
    }
    std::optional<T> value_;
    E error_{};
};

template <typename E> class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E failure)
        : failed_(true)
        , error_(std::move(failure))
    {
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    decltype(auto) error() const
    {
        if constexpr (std::is_same_v<E, Failure>)
            return (error_.message);
        else
            return (error_);
    }

private:
    bool failed_ = false;
    E error_{};
};

using Outcome = Result<void>;

} // namespace ferrowin
