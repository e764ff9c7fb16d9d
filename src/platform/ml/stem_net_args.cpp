/*
 * Turns a weight file's text metadata into checked arguments for the stem model. It starts from
 * the struct's defaults, overwrites them with the values given in a JSON object through a table of
 * one reader per argument name, then checks the rules that tie several arguments together.
 * Whatever the pass cannot run is refused with a reason, so loading can derive tensor shapes from
 * the result. The channel helpers give the widths of the levels and of the transformer.
 */
#include "platform/ml/stem_net_args.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace vellory::ml {

namespace {

Failure refused(const QString &why)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("stem model arguments: %1").arg(why));
}

// JSON has one number type, so 4.0 counts as whole and 4.5 does not.
bool isWhole(const QJsonValue &v) { return v.isDouble() && std::floor(v.toDouble()) == v.toDouble(); }

} // namespace

// Channels after encoder `index`: 48 with growth 2 gives 48, 96, 192, 384. The product is narrowed
// to int, which the limit of 8192 on the deepest level below allows for.
int StemNetArgs::channelsAt(int index) const
{
    long long c = channels;
    for (int i = 0; i < index; ++i)
        c *= growth;
    return int(c);
}

// With no bottom channels the transformer works at the deepest level's width.
int StemNetArgs::transformerChannels() const
{
    return bottomChannels > 0 ? bottomChannels : channelsAt(depth - 1);
}

// A missing class entry is accepted; a present one must be one of the two spellings.
Result<StemNetArgs> stemNetArgs(const std::map<std::string, std::string> &metadata)
{
    StemNetArgs args;
    const auto klass = metadata.find("class");
    if (klass != metadata.end() && klass->second != "HTDemucs" && klass->second != "demucs.htdemucs.HTDemucs")
        return refused(QStringLiteral("the file is of class %1").arg(QString::fromStdString(klass->second)));
    const auto kwargs = metadata.find("kwargs");
    // The defaults are returned without passing the checks below, so a change to them must keep
    // those rules itself.
    if (kwargs == metadata.end())
        return args;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(kwargs->second), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refused(QStringLiteral("kwargs is not a JSON object"));

    // Each argument: how it is read. A reader answers false when the value is refused.
    using Reader = std::function<bool(const QJsonValue &)>;
    // The range is tested on the double before the cast, as a value outside int could not be
    // converted. The readers keep references into args and so must not outlive it.
    auto whole = [](int &into, int low, int high) {
        return Reader([&into, low, high](const QJsonValue &v) {
            if (!isWhole(v) || v.toDouble() < low || v.toDouble() > high)
                return false;
            into = int(v.toDouble());
            return true;
        });
    };
    // Written as a negated "inside" test, so a value that compares false with everything is
    // refused too.
    auto number = [](double &into, double low, double high) {
        return Reader([&into, low, high](const QJsonValue &v) {
            if (!v.isDouble() || !(v.toDouble() >= low && v.toDouble() <= high))
                return false;
            into = v.toDouble();
            return true;
        });
    };
    auto flag = [](bool &into) {
        return Reader([&into](const QJsonValue &v) {
            if (!v.isBool())
                return false;
            into = v.toBool();
            return true;
        });
    };
    // An argument our pass takes only at one value (or, for optional ones, absent).
    auto only = [](QJsonValue value) {
        // Compares type as well as value: null or 0 does not pass for false. The expected value is
        // captured by copy because the parameter ends with this call.
        return Reader([value](const QJsonValue &v) { return v == value; });
    };
    auto noneOrEmpty = Reader([](const QJsonValue &v) { return v.isNull() || (v.isArray() && v.toArray().isEmpty()); });
    // For arguments that do not change this pass: the name is known, the value is neither checked
    // nor stored.
    auto anything = Reader([](const QJsonValue &) { return true; });

    // The full list of names taken. A new argument needs an entry here, or files that carry it are
    // refused.
    const std::map<QString, Reader> readers = {
        {QStringLiteral("sources"), Reader([&args](const QJsonValue &v) {
             // One to sixteen distinct names, kept in the order given. The count sets the output
             // channels of the top decoders.
             if (!v.isArray() || v.toArray().isEmpty() || v.toArray().size() > 16)
                 return false;
             QStringList names;
             for (const QJsonValue &s : v.toArray()) {
                 if (!s.isString() || names.contains(s.toString()))
                     return false;
                 names << s.toString();
             }
             args.sources = names;
             return true;
         })},
        {QStringLiteral("audio_channels"), only(2)},
        {QStringLiteral("channels"), whole(args.channels, 1, 4096)},
        {QStringLiteral("channels_time"), Reader([&args](const QJsonValue &v) {
             // Null means the same width as the frequency branch, the only one supported. This
             // compares with args.channels, which is already read: QJsonObject iterates in key
             // order, and "channels" sorts before "channels_time".
             return v.isNull() || (isWhole(v) && int(v.toDouble()) == args.channels);
         })},
        {QStringLiteral("growth"), whole(args.growth, 1, 8)},
        {QStringLiteral("nfft"), only(4096)},
        {QStringLiteral("wiener_iters"), only(0)},
        {QStringLiteral("end_iters"), only(0)},
        {QStringLiteral("wiener_residual"), anything},
        {QStringLiteral("cac"), only(true)},
        {QStringLiteral("depth"), whole(args.depth, 1, 8)},
        {QStringLiteral("rewrite"), flag(args.rewrite)},
        {QStringLiteral("multi_freqs"), noneOrEmpty},
        {QStringLiteral("multi_freqs_depth"), anything},
        {QStringLiteral("freq_emb"), number(args.freqEmb, 0, 1e6)},
        {QStringLiteral("emb_scale"), number(args.embScale, -1e6, 1e6)},
        {QStringLiteral("emb_smooth"), anything},
        {QStringLiteral("kernel_size"), whole(args.kernelSize, 4, 64)},
        {QStringLiteral("time_stride"), anything},
        {QStringLiteral("stride"), whole(args.stride, 1, 16)},
        {QStringLiteral("context"), whole(args.context, 0, 8)},
        {QStringLiteral("context_enc"), whole(args.contextEnc, 0, 8)},
        {QStringLiteral("norm_starts"), whole(args.normStarts, 0, 64)},
        {QStringLiteral("norm_groups"), whole(args.normGroups, 1, 4096)},
        {QStringLiteral("dconv_mode"), whole(args.dconvMode, 0, 3)},
        {QStringLiteral("dconv_depth"), whole(args.dconvDepth, 0, 8)},
        {QStringLiteral("dconv_comp"), number(args.dconvComp, 1e-3, 4096)},
        {QStringLiteral("dconv_init"), anything},
        {QStringLiteral("bottom_channels"), whole(args.bottomChannels, 0, 8192)},
        {QStringLiteral("t_layers"), whole(args.tLayers, 0, 64)},
        {QStringLiteral("t_emb"), only(QStringLiteral("sin"))},
        {QStringLiteral("t_hidden_scale"), number(args.tHiddenScale, 1e-3, 64)},
        {QStringLiteral("t_heads"), whole(args.tHeads, 1, 256)},
        {QStringLiteral("t_dropout"), anything},
        {QStringLiteral("t_max_positions"), anything},
        {QStringLiteral("t_norm_in"), flag(args.tNormIn)},
        {QStringLiteral("t_norm_in_group"), only(false)},
        {QStringLiteral("t_group_norm"), only(false)},
        {QStringLiteral("t_norm_first"), only(true)},
        {QStringLiteral("t_norm_out"), flag(args.tNormOut)},
        {QStringLiteral("t_max_period"), number(args.tMaxPeriod, 1, 1e12)},
        {QStringLiteral("t_weight_decay"), anything},
        {QStringLiteral("t_lr"), anything},
        {QStringLiteral("t_layer_scale"), flag(args.tLayerScale)},
        {QStringLiteral("t_gelu"), flag(args.tGelu)},
        {QStringLiteral("t_weight_pos_embed"), number(args.tWeightPosEmbed, -1e6, 1e6)},
        {QStringLiteral("t_sin_random_shift"), only(0)},
        {QStringLiteral("t_cape_mean_normalize"), anything},
        {QStringLiteral("t_cape_augment"), anything},
        {QStringLiteral("t_cape_glob_loc_scale"), anything},
        {QStringLiteral("t_sparse_self_attn"), only(false)},
        {QStringLiteral("t_sparse_cross_attn"), only(false)},
        {QStringLiteral("t_mask_type"), anything},
        {QStringLiteral("t_mask_random_seed"), anything},
        {QStringLiteral("t_sparse_attn_window"), anything},
        {QStringLiteral("t_global_window"), anything},
        {QStringLiteral("t_sparsity"), anything},
        {QStringLiteral("t_auto_sparsity"), anything},
        {QStringLiteral("t_cross_first"), flag(args.tCrossFirst)},
        {QStringLiteral("rescale"), anything},
        {QStringLiteral("samplerate"), whole(args.samplerate, 1, 1000000)},
        {QStringLiteral("segment"), number(args.segment, 0, 3600)},
        {QStringLiteral("use_train_segment"), anything},
    };
    const QJsonObject given = doc.object();
    // Arguments absent from the object keep their defaults. An unknown name is refused, as it
    // could change the network in a way the pass would not follow.
    for (auto it = given.begin(); it != given.end(); ++it) {
        const auto reader = readers.find(it.key());
        if (reader == readers.end())
            return refused(QStringLiteral("the class takes no argument %1").arg(it.key()));
        if (!reader->second(it.value()))
            return refused(QStringLiteral("%1 has a value the pass does not run").arg(it.key()));
    }

    // Rounded, because 7.8 has no exact binary form: 7.8 · 44100 must count as 343980 samples.
    if (args.samplerate != 44100 || std::lround(args.segment * args.samplerate) != kStemWindowSamples)
        return refused(QStringLiteral("the window is not 7.8 s at 44.1 kHz"));
    if (args.vocalsIndex() < 0)
        return refused(QStringLiteral("no vocals source"));
    // Every encoder level of the frequency branch keeps more bins than its kernel, so the time
    // branch runs beside each one.
    int freqs = args.nfft / 2;
    // Follows the bins down the levels. With stride 4 and kernel 8, 2048 bins go 512, 128, 32, 8:
    // depth 4 passes, as its last level starts from 32, while a fifth would start from 8, not more
    // than the kernel.
    for (int i = 0; i < args.depth; ++i) {
        if (freqs <= args.kernelSize || freqs % args.stride != 0)
            return refused(QStringLiteral("depth %1 leaves too few frequency bins").arg(args.depth));
        freqs /= args.stride;
    }
    // Kernel 8 with stride 4 passes; kernel 6 with stride 3 fails the second test.
    if (args.kernelSize != 2 * args.stride || args.kernelSize % 4 != 0)
        return refused(QStringLiteral("kernel_size must be twice the stride and a multiple of 4"));
    // Multiplied in 64 bits because the single limits allow 4096 · 8^7, far beyond int. This must
    // come before transformerChannels(), which narrows the same product.
    qint64 deepest = args.channels;
    for (int i = 1; i < args.depth; ++i)
        deepest *= args.growth;
    if (deepest > 8192)
        return refused(QStringLiteral("too many channels"));
    const int width = args.transformerChannels();
    // Width 512 with 8 heads gives 64 channels per head. With no transformer layers the width is
    // free.
    if (args.tLayers > 0 && (width % 4 != 0 || width % args.tHeads != 0))
        return refused(QStringLiteral("the transformer's width does not divide into its heads"));
    // Testing the top level is enough, since growth is at least 1 and no deeper level has fewer
    // channels.
    if (args.dconvMode != 0 && args.dconvDepth > 0 && args.dconvHidden(args.channels) < 1)
        return refused(QStringLiteral("the residual branch has no channels"));
    return args;
}

} // namespace vellory::ml
