// The release tool and the program agree: the program accepts what the tool signs, and the tool does not sign what the
// program rejects. The tool runs in a tree of its own whose settings name the key that it made.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash, createPrivateKey, generateKeyPairSync, sign } from 'node:crypto';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import {
  makeInstallation,
  nativePath,
  onlyOnLinux,
  onWindows,
  root,
  runNative,
  test,
  useDataFolder,
} from './harness.mjs';

const ofTheToolAlone = onlyOnLinux('the tool is the same on every system');
const kManifestLimit = 16384;

let work;
let tree; // holds only the tool and the settings that it reads
let installation;
let installer;
let keyFile;
let blob; // the public key as the tool printed it
const settingsText = readFileSync(join(root, 'src/base/build_settings.h'), 'utf8');
const setting = (name) => settingsText.match(new RegExp(`\\b${name} = "([^"]*)"`))[1];
const site = setting('kUpdateSiteHost');
const goodUrl = `https://${site}/download/Setup.exe`;

function tool(...args) {
  const result = spawnSync(process.execPath, [join(tree, 'tools/release.mjs'), ...args], {
    cwd: work,
    encoding: 'utf8',
    timeout: 60000,
  });
  return { code: result.status, printed: result.stdout, errors: result.stderr };
}

function refuses(args, errors) {
  const result = tool(...args);
  assert.equal(result.code, 1, `${args}: ${result.printed}`);
  assert.equal(result.printed, '');
  assert.match(result.errors, errors);
  assert.doesNotMatch(result.errors, /\n.|node:|Error/, 'one sentence');
}

before(() => {
  work = mkdtempSync(join(tmpdir(), 'varnelle-release-'));
  tree = join(work, 'tree');
  mkdirSync(join(tree, 'tools'), { recursive: true });
  mkdirSync(join(tree, 'src/base'), { recursive: true });
  copyFileSync(join(root, 'tools/release.mjs'), join(tree, 'tools/release.mjs'));
  writeFileSync(join(tree, 'src/base/build_settings.h'), settingsText);
  installation = makeInstallation({ library: null });
  useDataFolder(installation);
  installer = join(work, 'The Setup.exe');
  writeFileSync(installer, Buffer.from([0x4d, 0x5a, 0, 1, 2, 3, 255, 10]));
  keyFile = join(work, 'private key.pem');
});
after(() => {
  installation?.remove();
  rmSync(work, { recursive: true, force: true });
});

// Returns whether the program accepts each manifest, compared with a version that is older than all others.
function programAccepts(manifests) {
  const lines = [{ line: 'key', hex: blob.toString('hex') }];
  manifests.forEach((manifest, index) =>
    lines.push({
      line: 'case',
      name: `manifest ${index}`,
      expect: true,
      expectedTier: manifest.tier,
      ownVersion: '0.0.0-preview.0',
      ...manifest,
    }),
  );
  const path = join(work, 'manifests.jsonl');
  writeFileSync(path, lines.map((line) => `${JSON.stringify(line)}\n`).join(''));
  const { output } = runNative(installation.program, [`--selftest-update=${nativePath(path)}`], {
    env: { ...process.env, ...installation.env, HOME: process.env.HOME },
  });
  assert.match(output, /^PASS test key loads as a valid P-256 public key\r?\n/);
  return manifests.map((_, index) => {
    const [, verdict] = output.match(new RegExp(`^(PASS|FAIL) manifest ${index}\\r?$`, 'm'));
    return verdict === 'PASS';
  });
}

function signed(manifest, key = createPrivateKey(readFileSync(keyFile))) {
  const { tier, version, url, sha256 } = manifest;
  const message = Buffer.from(`VRL-UPDATE-1|${tier}|${version}|${sha256}|${url}`);
  const sig = sign('sha256', message, { key, dsaEncoding: 'ieee-p1363' }).toString('hex');
  return { tier, version, url, sha256, sig };
}

const signArguments = (changed = {}) => {
  const all = { key: keyFile, tier: 'plus', version: '1.0.2', url: goodUrl, installer, ...changed };
  return ['sign', all.key, all.tier, all.version, all.url, all.installer];
};

function useKey(bytes) {
  const list = [...bytes].map((byte) => `0x${byte.toString(16).padStart(2, '0')}`).join(', ');
  const text = settingsText.replace(/(kUpdatePublicKey\[72\] = \{)[^}]*\}/, `$1${list}}`);
  assert.notEqual(text, settingsText);
  writeFileSync(join(tree, 'src/base/build_settings.h'), text);
}

test('a new key file is private, outside of the tree, and never overwritten', () => {
  const made = tool('key', keyFile);
  assert.equal(made.code, 0, made.errors);
  assert.equal(statSync(keyFile).mode & 0o777, 0o600);
  assert.match(readFileSync(keyFile, 'latin1'), /^-----BEGIN PRIVATE KEY-----\n/);
  assert.doesNotMatch(made.printed, /PRIVATE/);
  assert.match(made.printed, /^(?: {4}(?:0x[0-9a-f]{2},[ \n]){12}){6}$/);
  blob = Buffer.from(made.printed.match(/0x[0-9a-f]{2}/g).map(Number));
  assert.equal(blob.length, 72);
  assert.equal(blob.subarray(0, 8).toString('latin1'), 'ECS1 \0\0\0');

  const before = readFileSync(keyFile);
  refuses(['key', keyFile], /is there already; a key is never written over/);
  assert.deepEqual(readFileSync(keyFile), before);
  refuses(['key', join(work, 'no folder/key.pem')], /there is no folder/);
  symlinkSync(join(tree, 'tools'), join(work, 'a way in'));
  for (const inside of [
    join(tree, 'key.pem'),
    join(tree, 'src/key.pem'),
    join(work, 'a way in/key.pem'),
    'tree/../tree/key.pem',
    join(tree, '..key.pem'),
  ]) {
    refuses(['key', inside], /a private key is kept outside of the source tree/);
  }
  assert.deepEqual(readdirSync(tree).sort(), ['src', 'tools']);
  assert.deepEqual(readdirSync(join(tree, 'tools')), ['release.mjs']);
});

test('the tool does not sign with a key that differs from the settings', () => {
  refuses(signArguments(), /^the signature is not by the key in build_settings\.h\n$/);
  writeFileSync(join(tree, 'src/base/build_settings.h'), settingsText.replaceAll(/0x[0-9a-f]{2}/g, '0x45'));
  refuses(signArguments(), /^kUpdatePublicKey in build_settings\.h is no P-256 key\n$/);
});

test('the program accepts a signed manifest and rejects every changed one', () => {
  useKey(blob);
  const { code, printed, errors } = tool(...signArguments());
  assert.equal(code, 0, errors);
  const manifest = JSON.parse(printed);
  assert.deepEqual(Object.keys(manifest), ['tier', 'version', 'url', 'sha256', 'sig']);
  assert.equal(manifest.sha256, createHash('sha256').update(readFileSync(installer)).digest('hex'));
  const previews = JSON.parse(tool(...signArguments({ tier: 'core', version: '2.0.0-preview.1' })).printed);

  const zero = manifest.sig.replace(/^./, (digit) => (digit === '0' ? '1' : '0'));
  const tampered = [
    { version: '1.0.3' },
    { url: `${goodUrl}x` },
    { sha256: createHash('sha256').update('another installer').digest('hex') },
    { tier: 'core' },
    { sig: zero },
    { sig: manifest.sig.slice(2) },
    { sig: signed(manifest, generateKeyPairSync('ec', { namedCurve: 'P-256' }).privateKey).sig },
  ].map((change) => ({ ...manifest, ...change }));
  assert.deepEqual(programAccepts([manifest, previews, ...tampered]), [
    true,
    true,
    ...tampered.map(() => false),
  ]);

  const path = join(work, 'manifest.json');
  writeFileSync(path, printed);
  assert.deepEqual(tool('check', path, installer), { code: 0, printed: 'good: plus 1.0.2\n', errors: '' });
  for (const each of tampered) {
    writeFileSync(path, JSON.stringify(each));
    refuses(['check', path, installer], /the signature is not by the key/);
  }
  writeFileSync(path, printed);
  const other = join(work, 'tampered.exe');
  writeFileSync(other, Buffer.concat([readFileSync(installer), Buffer.from([0])]));
  refuses(['check', path, other], /the installer is not the one that was signed/);
  refuses(['check', path, join(work, 'none.exe')], /the installer .* cannot be read \(ENOENT\)/);
  for (const text of [
    '',
    'null',
    '[]',
    '{}',
    '{"tier":1}',
    printed.slice(1),
    `{"more":1,${printed.slice(1)}`,
  ]) {
    writeFileSync(path, text);
    refuses(['check', path, installer], /the manifest is not as it was printed/);
  }
  writeFileSync(path, printed + ' '.repeat(kManifestLimit));
  refuses(['check', path, installer], /more than 16384 bytes/);
});

// Changes to a good manifest before it is signed, with a word of the reason why it is rejected. A row without a reason
// is accepted. The tool and the program see the same rows.
const kRules = [
  [{}],
  [{ tier: 'mac-preview' }],
  [{ tier: 'nightly' }, /tier/],
  [{ tier: 'Plus' }, /tier/],
  [{ tier: '' }, /tier/],
  [{ tier: 'plus ' }, /tier/],
  [{ version: '99999.99999.99999' }],
  [{ version: '002.00.01-preview.00001' }],
  ...[
    '',
    '1',
    '1.0',
    '1.0.1.2',
    '1.0.100000',
    'v1.0.2',
    '1.0.2 ',
    '1.0.2-rc.1',
    '1.0.2-preview',
    '+1.0.2',
  ].map((version) => [{ version }, /version/]),
  [{ version: '1.0.2-preview.100000' }, /version/],
  [{ version: '1.0.\u0662' }, /version/],
  [{ url: `https://${site}` }],
  [{ url: `https://${site.toUpperCase()}/x?y#z` }],
  [{ url: `https://${setting('kApiHost')}/download/plus` }],
  [{ url: `https://${setting('kTesterSiteHost')}/x` }, /host/],
  [{ url: `http://${site}/x` }, /https/],
  [{ url: `HTTPS://${site}/x` }, /https/],
  [{ url: `https://${site}:443/x` }, /host/],
  [{ url: `https://me@${site}/x` }, /host/],
  [{ url: `https://${site}@elsewhere.example/x` }, /host/],
  [{ url: `https://${site}.elsewhere.example/x` }, /host/],
  [{ url: `https://${site}./x` }, /host/],
  [{ url: 'https://elsewhere.example/x' }, /host/],
  [{ url: 'https://' }, /host/],
  [{ url: '' }, /address/],
  [{ url: `https://${site}/a b` }, /byte/],
  [{ url: `https://${site}/a|b` }, /byte/],
  [{ url: `https://${site}/\u00e9` }, /byte/],
  [{ url: `https://${site}/\u007f` }, /byte/],
];

test('the tool does not sign what the program rejects', () => {
  const sha256 = createHash('sha256').update(readFileSync(installer)).digest('hex');
  const good = { tier: 'plus', version: '1.0.2', url: goodUrl, sha256 };
  const verdicts = programAccepts(kRules.map(([changed]) => signed({ ...good, ...changed })));
  kRules.forEach(([changed, reason], index) => {
    const row = JSON.stringify(changed);
    assert.equal(verdicts[index], reason === undefined, `the program: ${row}`);
    if (onWindows) return; // the tool is the same
    if (reason) refuses(signArguments(changed), reason);
    else assert.equal(tool(...signArguments(changed)).code, 0, `the tool: ${row}`);
  });
  // The limit is for the download of a manifest, not for its reader.
  const path = `https://${site}/`;
  const longest = (length) => signArguments({ url: path.padEnd(length, 'x') });
  const around = tool(...longest(kManifestLimit - 300)).printed.trimEnd().length;
  const room = kManifestLimit - 300 + kManifestLimit - around;
  assert.equal(tool(...longest(room)).printed.trimEnd().length, kManifestLimit);
  refuses(longest(room + 1), /the manifest has more than 16384 bytes/);
});

test('a wrong key or installer is reported in one sentence', ofTheToolAlone, () => {
  const put = (name, content) => {
    writeFileSync(join(work, name), content);
    return join(work, name);
  };
  const pem = (type, options) =>
    generateKeyPairSync(type, options).privateKey.export({ type: 'pkcs8', format: 'pem' });
  const none = join(work, 'none.pem');
  refuses(signArguments({ key: none }), /the key file .* cannot be read \(ENOENT\)/);
  refuses(signArguments({ key: work }), /the key file .* cannot be read \(EISDIR\)/);
  refuses(signArguments({ key: put('text.pem', 'no key') }), /holds no private key/);
  refuses(signArguments({ key: put('ed.pem', pem('ed25519')) }), /holds no P-256 key/);
  refuses(signArguments({ key: put('p384.pem', pem('ec', { namedCurve: 'P-384' })) }), /holds no P-256 key/);
  refuses(signArguments({ installer: join(work, 'none.exe') }), /the installer .* cannot be read \(ENOENT\)/);
  refuses(signArguments({ installer: work }), /the installer .* cannot be read \(EISDIR\)/);
  refuses(['vectors', join(work, 'no folder/vectors')], /cannot be written \(ENOENT\)/);
  for (const args of [[], ['sign'], ['key'], ['key', 'a', 'b'], ['toString'], ['vectors'], ['check', 'a']]) {
    const { code, printed, errors } = tool(...args);
    assert.deepEqual([code, printed], [2, '']);
    assert.match(errors, /^release\.mjs key PRIVATE\.pem \| sign [^\n]*\n$/);
  }
  assert.equal(existsSync(none), false);
});

test('the program passes the vectors that the tool writes', () => {
  const path = join(work, 'new vectors.jsonl');
  assert.deepEqual(tool('vectors', path), { code: 0, printed: '', errors: '' });
  const cases = (text) =>
    text
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line))
      .filter(({ line }) => line === 'case');
  const written = cases(readFileSync(path, 'utf8'));
  // The fixture in the tree has the same cases.
  const kept = cases(readFileSync(join(root, 'tests/fixtures/update/vectors.jsonl'), 'utf8'));
  const errors = ({ name, expect, url, version, tier }) => ({ name, expect, url, version, tier });
  assert.deepEqual(written.map(errors), kept.map(errors));

  const { code, output } = runNative(installation.program, [`--selftest-update=${nativePath(path)}`], {
    env: { ...process.env, ...installation.env, HOME: process.env.HOME },
  });
  assert.equal(code, 0, output);
  assert.equal(output.match(/^PASS /gm).length, 1 + written.length + 8);
  assert.match(output, /\nSELFTEST-UPDATE: ALL PASS\r?\n$/);
});
