// Runs the pitch model through @tensorflow/tfjs (its pure JavaScript CPU backend)
// and writes the input and the three outputs that graph_model_test compares with.
//
//   mkdir /tmp/tfjs && cd /tmp/tfjs && npm install @tensorflow/tfjs@4.22.0
//   node <repo>/tests/platform/ml/reference/make_reference.cjs \
//        <repo>/.deps/resources/models/basic-pitch <repo>/tests/platform/ml/reference
//
// Two windows in one batch: window 0 a harmonic tone sequence with a little noise
// (written to input.f32), window 1 silence. Outputs are written as little-endian
// float32, batch-major: contour.f32 [2,172,264], notes.f32 [2,172,88], onsets.f32 [2,172,88].
'use strict';
const fs = require('fs');
const path = require('path');
const tf = require(require.resolve('@tensorflow/tfjs', {paths: [process.cwd()]}));

const [modelDir, outDir] = process.argv.slice(2);
if (!modelDir || !outDir) {
  console.error('usage: node make_reference.cjs <model dir> <output dir>');
  process.exit(2);
}

const kSamples = 43844;

function makeWindow() {
  const freqs = [220.0, 261.63, 329.63, 392.0, 440.0, 523.25, 293.66, 349.23];
  const x = new Float32Array(kSamples);
  let seed = 12345;
  for (let k = 0; k < kSamples; ++k) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const noise = seed / 2147483648 - 0.5;
    const f = freqs[Math.floor(k / 5512) % freqs.length];
    const t = k / 22050;
    x[k] = 0.3 * Math.sin(2 * Math.PI * f * t) + 0.15 * Math.sin(4 * Math.PI * f * t)
         + 0.08 * Math.sin(6 * Math.PI * f * t) + 0.02 * noise;
  }
  return x;
}

async function main() {
  await tf.setBackend('cpu');
  const json = JSON.parse(fs.readFileSync(path.join(modelDir, 'model.json'), 'utf8'));
  const manifest = json.weightsManifest;
  const buffers = manifest[0].paths.map((p) => fs.readFileSync(path.join(modelDir, p)));
  const weightData = new Uint8Array(Buffer.concat(buffers)).buffer;
  const model = await tf.loadGraphModel(tf.io.fromMemory({
    modelTopology: json.modelTopology,
    weightSpecs: manifest[0].weights,
    weightData,
    format: json.format,
    generatedBy: json.generatedBy,
    convertedBy: json.convertedBy,
    signature: json.signature,
  }));

  const window0 = makeWindow();
  const batch = new Float32Array(2 * kSamples);
  batch.set(window0, 0);
  const input = tf.tensor3d(batch, [2, kSamples, 1]);
  const outputs = model.execute({input_2: input}, ['Identity', 'Identity_1', 'Identity_2']);
  const names = ['contour.f32', 'notes.f32', 'onsets.f32'];
  for (let i = 0; i < 3; ++i) {
    const data = outputs[i].dataSync();
    console.log(names[i], outputs[i].shape.join('x'));
    fs.writeFileSync(path.join(outDir, names[i]), Buffer.from(data.buffer, data.byteOffset, data.byteLength));
  }
  fs.writeFileSync(path.join(outDir, 'input.f32'), Buffer.from(window0.buffer));
}

main().catch((e) => { console.error(e); process.exit(1); });
