// Watches the allocations made (malloc or operator new) while an instance is
// alive (on this thread): the largest single request is what tells whether
// a decoder sized an image by a header before it checked the data.
#pragma once

#include <cstddef>

namespace orvane::test {

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    size_t Largest() const;
};

} // namespace orvane::test
