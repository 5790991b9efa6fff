#pragma once

#include "platform/failure.h"

#include <QtGlobal>

#include <optional>
#include <utility>

namespace ferrowin {

// A value or the failure why there is none. Failures travel as values between the layers, as
// facts that the editor words where it shows them (describe()); a result that nobody looks at is
// a mistake the compiler reports. `E` is Failure, or a report that holds Failures where one
// operation can fail in more than one way at once (WriteFailure).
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

    // The failure; a default one for a value.
    const E& error() const { return error_; }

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
    const E& error() const { return error_; }

private:
    bool failed_ = false;
    E error_{};
};

using Outcome = Result<void>;

} // namespace ferrowin
