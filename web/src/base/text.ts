import { bytesAsPathText } from "./path-text";

/** A start offset and the offset after the end. */
export type Span = [start: number, end: number];

export function plural(count: number, singular: string, several = `${singular}s`): string {
  return `${count} ${count === 1 ? singular : several}`;
}

/** The size of a text, as a reader is told it: in whole kilobytes, or in megabytes. */
export function formatSize(length: number): string {
  return length < 1024 * 1024
    ? `${Math.ceil(length / 1024)} KB`
    : `${(length / 1024 / 1024).toFixed(1)} MB`;
}

export function words(text: string): string[] {
  return text.match(/\S+/g) ?? [];
}

export function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

/** Escapes of bytes that aren't UTF-8 become what the host writes for such a byte in a path. */
export function percentDecoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    const encoder = new TextEncoder();
    const bytes = text
      .split(/(%[0-9a-f]{2})/i)
      .flatMap((part) =>
        /^%[0-9a-f]{2}$/i.test(part)
          ? [Number.parseInt(part.slice(1), 16)]
          : [...encoder.encode(part)],
      );
    return bytesAsPathText(Uint8Array.from(bytes));
  }
}

export function encodeBase64(bytes: Uint8Array): string {
  const CHUNK = 0x8000;
  let binary = "";
  for (let start = 0; start < bytes.length; start += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(start, start + CHUNK));
  }
  return btoa(binary);
}

export function decodeBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
}

/**
 * Lower-cases a text. That can make it longer ("İ" becomes two units), so `original` maps a span of
 * the result back to the characters that it came from.
 */
export function foldCase(text: string): { lower: string; original: (span: Span) => Span } {
  const lower = text.toLowerCase();
  if (lower.length === text.length) return { lower, original: (span) => span };

  const origins: number[] = [];
  for (let offset = 0; offset < text.length; offset++) {
    for (let unit = text.charAt(offset).toLowerCase().length; unit > 0; unit--) {
      origins.push(offset);
    }
  }
  return { lower, original: ([start, end]) => [origins[start] ?? 0, (origins[end - 1] ?? 0) + 1] };
}

/** Where the query occurs, letter case aside: from left to right, never overlapping. */
export function findCaseless(text: string, query: string): Span[] {
  const needle = query.toLowerCase();
  if (!needle) return [];
  const { lower, original } = foldCase(text);
  const spans: Span[] = [];
  for (let at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + needle.length)) {
    spans.push(original([at, at + needle.length]));
  }
  return spans;
}

/** The text up to `length`, cut at the last blank line before it when there is one. */
export function headOf(text: string, length: number): string {
  if (text.length <= length) return text;
  const head = text.slice(0, length);
  const end = Math.max(head.lastIndexOf("\n\n"), head.lastIndexOf("\n\r\n"));
  return end > 0 ? head.slice(0, end) : head;
}
