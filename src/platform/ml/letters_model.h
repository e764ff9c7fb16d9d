#pragma once
#include "platform/ml/dense_layers.h"
#include "platform/result.h"

#include <QString>
#include <memory>
#include <vector>

namespace vellory::ml {

// The sizes a letters model's config.json gives.
struct LettersConfig
{
    std::vector<int> convWidths, convKernels, convStrides; // the feature encoder's convolutions
    int width = 0;                                         // hidden_size
    int layers = 0, heads = 0, ffn = 0;
    int positionKernel = 0, positionGroups = 0;
    int letters = 0; // vocab_size
    bool normaliseInput = false;
};

// A speech model that hears letters frame by frame with no language model (a CTC head over a
// convolutional feature encoder and a post-norm transformer), loaded whole from a model folder:
// config.json, preprocessor_config.json, vocab.json and model.safetensors. Immutable once
// loaded: any number of threads may run it at once.
class LettersModel
{
public:
    static constexpr int kSampleRate = 16000;

    // Fails with notFound when a file is missing, undecodable when one is malformed or its
    // tensors do not fit the configuration.
    static Result<std::shared_ptr<const LettersModel>> load(const QString &folder);

    const LettersConfig &config() const { return m_config; }
    // The samples one frame moves on (the product of the convolutions' strides), and the samples
    // the first frame needs.
    int hop() const;
    int reach() const;
    // Frames the model gives for `count` samples.
    int framesFor(size_t count) const;

    // The letters' logits, frames × letters, of samples at kSampleRate (to zero mean and unit
    // variance first, where the model asks for it). None when the samples give no frame.
    std::vector<float> logits(const float *samples, size_t count, int threads = 1) const;

    int blank() const { return m_blank; }
    int wordBreak() const { return m_wordBreak; }
    // The letter id of a character of a word (upper or lower case), or -1 when the model has none.
    int letterOf(QChar c) const;
    // Greedy reading: each frame's likeliest letter, repeats merged, blanks dropped; words
    // apart at the word break, lower case.
    QString greedyText(const std::vector<float> &logits) const;

private:
    LettersModel() = default;
    // The feature encoder's output (frames × last conv width) of normalised samples.
    std::vector<float> features(const std::vector<float> &samples, int threads) const;

    struct Block
    {
        DenseLinear query, key, value, output, up, down;
        DenseNorm attentionNorm, finalNorm;
    };

    LettersConfig m_config;
    std::vector<DenseLinear> m_convs; // as matrices over (channel, tap), no bias
    DenseNorm m_firstNorm;            // per channel over time, after the first convolution
    DenseNorm m_projectionNorm;
    DenseLinear m_projection;
    std::vector<std::vector<float>> m_positionWeights; // per group, (group width) × (group width · kernel)
    std::vector<float> m_positionBias;
    DenseNorm m_encoderNorm;
    std::vector<Block> m_blocks;
    DenseLinear m_head;
    std::vector<QChar> m_letters; // by id; a null QChar for marks
    int m_blank = 0, m_wordBreak = -1;
};

} // namespace vellory::ml
