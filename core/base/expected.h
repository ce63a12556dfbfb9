#pragma once

#include <cassert>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vexilon {

// The failure an Expected is made from, as std::unexpected wraps one.
template <typename E>
class Unexpected {
public:
    explicit Unexpected(E error) : m_error(std::move(error)) {}

    [[nodiscard]] E& error() & noexcept { return m_error; }
    [[nodiscard]] E&& error() && noexcept { return std::move(m_error); }

private:
    E m_error;
};

template <typename E>
Unexpected(E) -> Unexpected<E>;

// A value or the failure that kept it from being made: what every operation of the core returns.
// It has the interface of C++23's std::expected, which the compilers the project supports do not
// all offer in C++20.
template <typename T, typename E>
class Expected {
public:
    using value_type = T;
    using error_type = E;

    // A value is returned as the result it makes, also one that only converts to T, as a file of
    // the platform returned as the file the interface names.
    template <typename U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Expected> &&
             !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>> &&
             std::is_constructible_v<T, U>)
        // NOLINTNEXTLINE(google-explicit-constructor)
        explicit(!std::is_convertible_v<U, T>) Expected(U&& value)
        : m_state(std::in_place_index<0>, std::forward<U>(value)) {}
    // NOLINTNEXTLINE(google-explicit-constructor): as is a failure
    Expected(Unexpected<E> failure) : m_state(std::in_place_index<1>, std::move(failure).error()) {}

    [[nodiscard]] bool has_value() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    [[nodiscard]] T& value() & {
        assert(has_value());
        return std::get<0>(m_state);
    }
    [[nodiscard]] const T& value() const& {
        assert(has_value());
        return std::get<0>(m_state);
    }
    [[nodiscard]] T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(m_state));
    }
    [[nodiscard]] T& operator*() & { return value(); }
    [[nodiscard]] const T& operator*() const& { return value(); }
    [[nodiscard]] T&& operator*() && { return std::move(*this).value(); }
    [[nodiscard]] T* operator->() { return &value(); }
    [[nodiscard]] const T* operator->() const { return &value(); }

    [[nodiscard]] E& error() & {
        assert(!has_value());
        return std::get<1>(m_state);
    }
    [[nodiscard]] const E& error() const& {
        assert(!has_value());
        return std::get<1>(m_state);
    }
    [[nodiscard]] E&& error() && {
        assert(!has_value());
        return std::get<1>(std::move(m_state));
    }

    // The value made into another, or the same failure: a part of an operation's result handed on
    // where a caller wants only that part.
    template <typename F>
    [[nodiscard]] auto transform(F&& function) && {
        using Made = std::remove_cvref_t<std::invoke_result_t<F, T&&>>;
        if (!has_value()) {
            return Expected<Made, E>(Unexpected(std::move(*this).error()));
        }
        return Expected<Made, E>(std::invoke(std::forward<F>(function), std::move(*this).value()));
    }

    // Holds a value equal to the one given, as std::expected compares.
    template <typename U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Expected> &&
             !std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>>) [[nodiscard]] friend bool
    operator==(const Expected& result, const U& value) {
        return result.has_value() && result.value() == value;
    }

private:
    std::variant<T, E> m_state;
};

// An operation that makes nothing but may fail.
template <typename E>
class Expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a failure is returned as the result it makes
    Expected(Unexpected<E> failure) : m_error(std::move(failure).error()) {}

    [[nodiscard]] bool has_value() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }

    [[nodiscard]] E& error() & {
        assert(!has_value());
        return *m_error;
    }
    [[nodiscard]] const E& error() const& {
        assert(!has_value());
        return *m_error;
    }
    [[nodiscard]] E&& error() && {
        assert(!has_value());
        return std::move(*m_error);
    }

private:
    std::optional<E> m_error;
};

} // namespace vexilon
