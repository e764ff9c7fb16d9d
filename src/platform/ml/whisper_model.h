#pragma once
#include "platform/ml/log_mel.h"
#include "platform/ml/whisper_tokenizer.h"
#include "platform/result.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vellory::ml {

// The sizes a speech model's config.json gives.
struct WhisperConfig
{
    int width = 0;          // d_model
    int encoderLayers = 0;
    int decoderLayers = 0;
    int encoderHeads = 0;
    int decoderHeads = 0;
    int encoderFfn = 0;
    int decoderFfn = 0;
    int melBins = 0;
    int sourcePositions = 0; // encoder frames (1500: 30 s)
    int targetPositions = 0; // tokens a window's text may have at most, its prompt included
    int vocabulary = 0;
};

// What generation_config.json asks of decoding.
struct WhisperGeneration
{
    std::vector<int> suppressed;      // never produced
    std::vector<int> suppressedFirst; // never produced as the first token
    int maxInitialTimestamp = 50;     // in timestamp steps
    std::vector<std::pair<int, int>> alignmentHeads; // (layer, head) of the cross-attention that follows the audio
};

// An encoder-decoder speech model (log-mel in, tokens out) loaded whole from a model folder:
// config.json, generation_config.json, preprocessor_config.json, the tokenizer's files and
// model.safetensors. Immutable once loaded: any number of threads may run windows on it at once.
class WhisperModel
{
public:
    // Fails with notFound when a file is missing, undecodable when one is malformed or its
    // tensors do not fit the configuration.
    static Result<std::shared_ptr<const WhisperModel>> load(const QString &folder);

    const WhisperConfig &config() const { return m_config; }
    const WhisperGeneration &generation() const { return m_generation; }
    const WhisperTokenizer &tokenizer() const { return m_tokenizer; }
    const LogMel &features() const { return m_features; }

    // The encoder's states (sourcePositions × width) of one window's log-mel
    // (melBins × 2·sourcePositions frames).
    // With threads above one, its products and attention heads are shared with helper threads; the
    // states are the same whatever the threads.
    std::vector<float> encode(const std::vector<float> &mel, int threads = 1) const;

    // The processor seconds the helper threads spent on any model's work so far.
    static double helperProcessorSeconds();

    // The decoder over one window: the cross-attention keys and values are made once from the
    // encoder's states, the self-attention ones kept as tokens are fed. One thread at a time.
    class Decoder
    {
    public:
        // With threads above one, the cross-attention's keys and values (made once) and each step's
        // logits are shared with helper threads.
        Decoder(const WhisperModel &model, const std::vector<float> &encoded, int threads = 1);
        // Feeds tokens after those fed before; the logits (vocabulary values) after the last
        // one. False (nothing fed) when they would pass targetPositions. With `alignment`, the
        // cross-attention weights of each alignment head (tokens × sourcePositions) are added
        // to it, in the order of generation().alignmentHeads.
        bool feed(std::span<const int> tokens, std::vector<float> &logits,
                  std::vector<std::vector<float>> *alignment = nullptr);
        // One token to each of several decoders of the same model (each after its own tokens),
        // their steps sharing one read of the weights; the logits after each in `logits`. Each
        // decoder's logits are those feed() would give. False (nothing fed) when one would pass
        // targetPositions or the lists differ in length.
        static bool feedTogether(std::span<Decoder *const> decoders, std::span<const int> tokens,
                                 std::span<std::vector<float> *const> logits);
        int position() const { return m_position; }
        // Starts again at the first position; the encoder's keys and values are kept.
        void rewind() { m_position = 0; }

    private:
        static bool feedMany(std::span<Decoder *const> decoders, std::span<const std::span<const int>> tokens,
                             std::span<std::vector<float> *const> logits, std::vector<std::vector<float>> *alignment);

        const WhisperModel &m_model;
        std::vector<std::vector<float>> m_crossKeys, m_crossValues; // per layer, frames × width
        std::vector<std::vector<float>> m_keys, m_values;           // per layer, targetPositions × width
        int m_position = 0;
        int m_threads = 1;
    };

    struct Linear
    {
        std::vector<float> weight; // out × in
        std::vector<float> bias;   // out, or empty
        int in = 0, out = 0;
    };
    struct Norm
    {
        std::vector<float> gain, shift;
    };
    struct Attention
    {
        Linear query, key, value, output;
    };
    struct Block
    {
        Norm selfNorm;
        Attention self;
        Norm crossNorm; // decoder only
        Attention cross;
        Norm ffnNorm;
        Linear up, down;
    };

private:
    WhisperModel() = default;

    WhisperConfig m_config;
    WhisperGeneration m_generation;
    WhisperTokenizer m_tokenizer;
    LogMel m_features;
    Linear m_conv1, m_conv2; // as matrices over (channel, tap)
    std::vector<float> m_encoderPositions, m_decoderPositions, m_tokenEmbedding;
    // The token embedding again in half precision, for the logits: the largest matrix a decoding
    // step reads, read at half the bytes.
    std::vector<uint16_t> m_tokenEmbeddingHalf;
    std::vector<Block> m_encoderBlocks, m_decoderBlocks;
    Norm m_encoderNorm, m_decoderNorm;
};

} // namespace vellory::ml
