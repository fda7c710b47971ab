#pragma once

#include "platform/files/FileResult.h"

#include <cassert>
#include <optional>
#include <utility>

namespace kolvane {

// A value, or the failure that stood in its way: what a file call returns when
// it has something to give back.
template <class T>
class FileResultOr {
public:
    FileResultOr(T value) : value_(std::move(value)) {}
    // A failure only: a success always carries its value.
    FileResultOr(FileResult failure) : failure_(std::move(failure)) { assert(!failure_.ok()); }

    bool ok() const { return value_.has_value(); }
    // Success when there is a value.
    const FileResult& result() const { return failure_; }

    T& value()
    {
        assert(ok());
        return *value_;
    }
    const T& value() const
    {
        assert(ok());
        return *value_;
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::optional<T> value_;
    FileResult failure_;
};

} // namespace kolvane
