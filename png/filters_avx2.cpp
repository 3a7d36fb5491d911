// png/filters_avx2.cpp — the vector filter loops built for AVX2 processors
// (this file alone is compiled with -mavx2; png/filters.cpp calls it only
// after checking the processor). It includes nothing but the loops.
#if defined(__AVX2__)
#include "png/vector_filters.h"

const VectorFilterTable* Avx2VectorFilters() {
    return &VectorFilters;
}
#endif
