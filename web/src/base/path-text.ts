/**
 * The host writes each byte of a path that isn't UTF-8 as U+FFFD and two variation selectors,
 * which carry the byte's halves and show as nothing, so that the text leads back to the file.
 */

const SELECTOR = 0xfe00;
const MARKED_BYTE = /\uFFFD[\uFE00-\uFE0F]{2}/g;
const strict = new TextDecoder("utf-8", { fatal: true });

function marker(byte: number): string {
  return `\uFFFD${String.fromCharCode(SELECTOR + (byte >> 4), SELECTOR + (byte & 0xf))}`;
}

/** The name as the reader sees it: a byte that isn't UTF-8 is one U+FFFD. */
export function shownName(text: string): string {
  return text.replace(MARKED_BYTE, "\uFFFD");
}

/** The character that the UTF-8 sequence at `start` spells, with its length; none if invalid. */
function characterAt(bytes: Uint8Array, start: number): [string, number] | null {
  for (let length = 1; length <= 4 && start + length <= bytes.length; length++) {
    try {
      return [strict.decode(bytes.subarray(start, start + length)), length];
    } catch {}
  }
  return null;
}

/** Bytes as text, the way the host writes a path. */
export function bytesAsPathText(bytes: Uint8Array): string {
  let text = "";
  for (let start = 0; start < bytes.length; ) {
    const character = characterAt(bytes, start);
    text += character ? character[0] : marker(bytes[start] ?? 0);
    start += character ? character[1] : 1;
  }
  return text;
}
