// Checks every model in a folder with the Khronos glTF validator (npm package "gltf-validator"):
//   npm install gltf-validator && node tools/models/validate.js content/models
// Exits non-zero when any file has errors.
const validator = require('gltf-validator');
const fs = require('fs');
const path = require('path');
const dir = process.argv[2];
(async () => {
  let bad = 0;
  for (const f of fs.readdirSync(dir).filter(f => f.endsWith('.gltf')).sort()) {
    const full = path.join(dir, f);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(full)), {
      uri: f,
      externalResourceFunction: (uri) => Promise.resolve(new Uint8Array(fs.readFileSync(path.join(dir, decodeURIComponent(uri))))),
    });
    const i = report.issues;
    console.log(`${f}: errors ${i.numErrors} warnings ${i.numWarnings} infos ${i.numInfos}`);
    for (const m of i.messages.filter(m => m.severity <= 1).slice(0, 5)) console.log('   ', m.code, m.message, m.pointer);
    if (i.numErrors) bad++;
  }
  process.exit(bad ? 1 : 0);
})();
