#pragma once
#include "platform/result.h"

#include <QJsonObject>
#include <QString>
#include <vector>

// The dense pieces the speech models are built of (their products on OpenBLAS, single-threaded
// each, shared out among helper threads where asked), for a model beside the first.
namespace vellory::ml {

struct DenseLinear
{
    std::vector<float> weight; // out × in
    std::vector<float> bias;   // out, or empty
    int in = 0, out = 0;
};

struct DenseNorm
{
    std::vector<float> gain, shift;
};

// rows × out = x (rows × in) · Wᵀ + bias.
std::vector<float> applyLinear(const DenseLinear &layer, const float *x, int rows, int threads = 1);
// Each row of `width` to zero mean and unit variance (1e-5), scaled and shifted.
std::vector<float> normalisedRows(const DenseNorm &norm, const std::vector<float> &x, int width);
void addRows(std::vector<float> &x, const std::vector<float> &y);
// The error-function GELU in place.
void geluAll(std::vector<float> &x, int threads = 1);
// Multi-head attention of every query row over all `keyCount` keys and values; queries come
// already scaled.
std::vector<float> attendAll(const float *queries, int rows, const float *keys, const float *values, int keyCount,
                             int width, int heads, int threads = 1);
// C (m × n) = A (m × k, row stride lda) · Bᵀ, B being n × k (row stride ldb); C += when accumulate.
void productRows(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k,
                 bool accumulate = false);
// A model folder's JSON file (at most 64 MB): notFound when missing, undecodable when not an object.
Result<QJsonObject> modelJsonFile(const QString &folder, const char *name);

} // namespace vellory::ml
