#!/usr/bin/env node
// swfcheck FILE.swf
//
// Reads a movie written by Slidewright with swf-parser (a parser we did not
// write) and prints what it saw as one line of JSON on stdout:
//   {"header":{...},"tags":[...]}
// Exit codes: 0 = clean, 1 = the movie has a fault (message(s) on stderr),
// 2 = usage error or unreadable file.
//
// Besides parse errors, these count as faults because swf-parser tolerates
// them silently:
//   - a tag that comes back as Raw (truncated) or RawBody (body not parseable
//     or unknown tag code);
//   - a tag whose body has bytes left over after swf-parser read it (the
//     length in its record header is larger than its content);
//   - the file length field (bytes 4..7) differing from the real length
//     (the file size, or 8 + inflated size for a CWS movie);
//   - no End tag, or bytes after it;
//   - header frameCount differing from the number of top-level ShowFrame tags;
//   - a character defined twice, or used (placed, named by a button state,
//     started as a sound) before the tag that defines it.
//
// Output conventions:
//   - every `type` number from swf-types is replaced by its enum name
//     ("DefineShape", "PlaceObject", "Solid", "StyleChange", ...), and so are
//     other enum-valued fields (blendMode, startCap, spread, soundType,
//     format, ...). Note swf-parser folds variants together: DefineShape1..4
//     are all "DefineShape", PlaceObject1..3 all "PlaceObject", DefineBits*
//     and DefineBitsLossless* are "DefineBitmap"; the raw tag code tells them
//     apart (see below).
//   - each top-level tag also gets "code" (raw tag code, e.g. 32 for
//     DefineShape3), "bodyLength" (from its record header) and "offset"
//     (file offset of the record header).
//   - byte arrays become {"byteLength":N}; BigInt values become strings.
//   - fixed-point numbers stay as swf-parser gives them: {"epsilons":N},
//     the raw integer. frameRate is 8.8, so {"epsilons":3072} = 12.0 fps;
//     matrix scale/rotate are 16.16, so {"epsilons":65536} = 1.0.
//   - colours are {"r":..,"g":..,"b":..} (plus "a" where the tag has alpha);
//     coordinates are in twips.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";
import { ReadableStream } from "@open-flash/stream";
import { parseSwf } from "swf-parser";
import { parseHeader } from "swf-parser/parsers/header";
import { parseTag } from "swf-parser/parsers/tags";
import * as swf from "swf-types";
import { AudioCodingFormat } from "swf-types/sound/audio-coding-format";
import { Mp3ChannelMode } from "swf-types/sound/mp3-channel-mode";
import { Mp3Layer } from "swf-types/sound/mp3-layer";
import { MpegVersion } from "swf-types/sound/mpeg-version";
import { SoundType } from "swf-types/sound/sound-type";
import { Screen2ColorDepth } from "swf-types/video/screen2-color-depth";
import { VideoCodec } from "swf-types/video/video-codec";
import { VideoDeblocking } from "swf-types/video/video-deblocking";

// Enum for a `type` field, chosen by the key under which its object sits.
const TYPE_BY_PARENT_KEY = {
  tags: swf.TagType,
  fill: swf.FillStyleType,
  join: swf.JoinStyleType,
  records: swf.ShapeRecordType,
};

// Enum-valued fields other than `type`; only numbers are renamed.
const ENUM_BY_KEY = {
  filter: swf.FilterType,
  blendMode: swf.BlendMode,
  startCap: swf.CapStyle,
  endCap: swf.CapStyle,
  spread: swf.GradientSpread,
  colorSpace: swf.ColorSpace,
  compressionMethod: swf.CompressionMethod,
  language: swf.LanguageCode,
  soundType: SoundType,
  playbackSoundType: SoundType,
  streamSoundType: SoundType,
  format: AudioCodingFormat,
  streamFormat: AudioCodingFormat,
  mpegVersion: MpegVersion,
  layer: Mp3Layer,
  channelMode: Mp3ChannelMode,
  renderer: swf.text.TextRenderer,
  fitting: swf.text.GridFitting,
  csmTableHint: swf.text.CsmTableHint,
  align: swf.text.TextAlignment,
  codec: VideoCodec,
  deblocking: VideoDeblocking,
  colorDepth: Screen2ColorDepth,
};

function enumName(enumObj, value) {
  if (enumObj === undefined || typeof value !== "number") return value;
  const name = enumObj[value];
  return typeof name === "string" ? name : value;
}

// Turns a parsed value into plain JSON-friendly data with readable enums.
function readable(value, parentKey = undefined) {
  if (typeof value === "bigint") return value.toString();
  if (value === null || typeof value !== "object") return value;
  if (ArrayBuffer.isView(value)) return { byteLength: value.byteLength };
  if (Array.isArray(value)) return value.map((item) => readable(item, parentKey));
  const out = {};
  for (const [key, field] of Object.entries(value)) {
    if (key === "type") {
      out[key] = enumName(TYPE_BY_PARENT_KEY[parentKey], field);
    } else if (key in ENUM_BY_KEY && typeof field === "number") {
      out[key] = enumName(ENUM_BY_KEY[key], field);
    } else {
      out[key] = readable(field, key);
    }
  }
  return out;
}

// Reads the record header at `pos` without moving any stream.
function recordHeaderAt(bytes, pos) {
  if (pos + 2 > bytes.length) return undefined;
  const word = bytes[pos] | (bytes[pos + 1] << 8);
  const code = word >>> 6;
  let length = word & 0x3f;
  let size = 2;
  if (length === 0x3f) {
    if (pos + 6 > bytes.length) return undefined;
    length = new DataView(bytes.buffer, bytes.byteOffset + pos + 2, 4).getUint32(0, true);
    size = 6;
  }
  return { code, length, size };
}

// Walks the top-level tags one by one with swf-parser's own tag parser,
// watching how much of each body it actually consumed.
function walkTags(movie, version, movieOffset, problems) {
  const stream = new ReadableStream(movie);
  parseHeader(stream, version);
  let body;
  const take = stream.take.bind(stream);
  stream.take = (n) => {
    body = take(n);
    return body;
  };
  const walked = [];
  for (;;) {
    if (stream.available() === 0) {
      problems.push("no End tag: the tag list runs to the end of the file");
      break;
    }
    const pos = stream.bytePos;
    const head = recordHeaderAt(movie, pos);
    body = undefined;
    const tag = parseTag(stream, version);
    if (tag === undefined) {
      // End tag (code 0): swf-parser stops here without reading its body.
      const trailing = stream.available();
      if (trailing > 0) {
        problems.push(`${trailing} byte(s) after the End tag at offset ${movieOffset + pos}`);
      }
      break;
    }
    const entry = { offset: movieOffset + pos, code: head?.code, bodyLength: head?.length, tag };
    const left = body === undefined ? 0 : body.available();
    // The stream does not stop bit reads at the end of a body: it hands out
    // zero bits and lets the position run past the end, so a body that is
    // too short shows up as a negative remainder rather than as an error.
    if (tag.type !== swf.TagType.RawBody && left !== 0) {
      const what = `tag ${swf.TagType[tag.type]} (code ${head.code}) at offset ${entry.offset}`;
      problems.push(
        left > 0
          ? `${what}: ${left} of ${head.length} body byte(s) left unread`
          : `${what}: body of ${head.length} byte(s) is too short, read ${-left} byte(s) past its end`,
      );
    }
    walked.push(entry);
  }
  return walked;
}

function isRaw(tag) {
  return tag.type === swf.TagType.Raw || tag.type === swf.TagType.RawBody;
}

function describeRaw(tag, entry) {
  const where = entry ? ` at offset ${entry.offset}` : "";
  if (tag.type === swf.TagType.Raw) {
    return `truncated tag${where}: ${tag.data.byteLength} byte(s) left, fewer than its record header announces`;
  }
  return `tag code ${tag.code}${where} could not be parsed (unknown code or malformed body, ${tag.data.byteLength} byte(s))`;
}

// Players look characters up as they meet them, so a use before the definition
// shows nothing (or something else).
function checkReferences(tags, problems) {
  const defined = new Set();
  const use = (id, what, index) => {
    if (id !== undefined && !defined.has(id)) problems.push(`${what} of id ${id} before its definition (tag ${index})`);
  };
  tags.forEach((tag, index) => {
    const name = swf.TagType[tag.type] ?? "";
    if (name === "PlaceObject") use(tag.characterId, "PlaceObject", index);
    if (name === "StartSound") use(tag.soundId, "StartSound", index);
    if (name === "DefineButton") for (const record of tag.records ?? []) use(record.characterId, "a button state", index);
    if (name.startsWith("Define") && typeof tag.id === "number") {
      if (defined.has(tag.id)) problems.push(`id ${tag.id} defined twice (tag ${index})`);
      defined.add(tag.id);
    }
  });
}

function checkSwf(bytes) {
  const problems = [];
  if (bytes.length < 8) {
    return { problems: [`file too short for a movie header: ${bytes.length} byte(s)`] };
  }
  const signature = String.fromCharCode(bytes[0], bytes[1], bytes[2]);
  const version = bytes[3];
  const lengthField = new DataView(bytes.buffer, bytes.byteOffset + 4, 4).getUint32(0, true);

  let movie;
  if (signature === "FWS") {
    movie = bytes.subarray(8);
    if (lengthField !== bytes.length) {
      problems.push(`file length field says ${lengthField} but the file has ${bytes.length} byte(s)`);
    }
  } else if (signature === "CWS") {
    try {
      movie = new Uint8Array(inflateSync(bytes.subarray(8)));
    } catch (err) {
      problems.push(`cannot inflate the CWS body: ${err.message}`);
    }
    if (movie !== undefined && lengthField !== movie.length + 8) {
      problems.push(`file length field says ${lengthField} but the inflated movie is ${movie.length + 8} byte(s)`);
    }
  }

  let parsed;
  try {
    parsed = parseSwf(bytes);
  } catch (err) {
    problems.push(`swf-parser failed: ${err?.message ?? err}`);
    return { problems };
  }

  let walked;
  if (movie !== undefined) {
    try {
      walked = walkTags(movie, version, signature === "FWS" ? 8 : 0, problems);
    } catch (err) {
      problems.push(`tag walk failed: ${err?.message ?? err}`);
    }
  }
  if (walked !== undefined && walked.length !== parsed.tags.length) {
    problems.push(`tag walk found ${walked.length} tag(s), swf-parser ${parsed.tags.length}`);
    walked = undefined;
  }

  const tags = parsed.tags.map((tag, i) => {
    const entry = walked?.[i];
    if (isRaw(tag)) problems.push(describeRaw(tag, entry));
    for (const inner of tag.type === swf.TagType.DefineSprite ? tag.tags : []) {
      if (isRaw(inner)) problems.push(`inside DefineSprite ${tag.id}: ${describeRaw(inner)}`);
    }
    const out = readable(tag, "tags");
    if (entry !== undefined) {
      out.code = entry.code;
      out.bodyLength = entry.bodyLength;
      out.offset = entry.offset;
    }
    return out;
  });

  checkReferences(parsed.tags, problems);

  const showFrames = parsed.tags.filter((t) => t.type === swf.TagType.ShowFrame).length;
  if (showFrames !== parsed.header.frameCount) {
    problems.push(`header frameCount is ${parsed.header.frameCount} but there are ${showFrames} ShowFrame tag(s)`);
  }

  const header = { signature, fileLength: lengthField, ...readable(parsed.header) };
  return { result: { header, tags }, problems };
}

function main(argv) {
  if (argv.length !== 1 || argv[0].startsWith("-")) {
    process.stderr.write("usage: swfcheck.mjs FILE.swf\n");
    return 2;
  }
  let bytes;
  try {
    bytes = new Uint8Array(readFileSync(argv[0]));
  } catch (err) {
    process.stderr.write(`swfcheck: cannot read ${argv[0]}: ${err.message}\n`);
    return 2;
  }
  const { result, problems } = checkSwf(bytes);
  if (result !== undefined) process.stdout.write(JSON.stringify(result) + "\n");
  for (const p of problems) process.stderr.write(`swfcheck: ${p}\n`);
  return problems.length === 0 ? 0 : 1;
}

process.exitCode = main(process.argv.slice(2));
