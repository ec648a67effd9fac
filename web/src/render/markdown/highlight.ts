import { grammars, languageByName } from "virtual:highlight-languages";
import hljs from "highlight.js/lib/core";
import { escapeHtml } from "markdown-it/lib/common/utils.mjs";

const loads = new Map<string, Promise<void>>();

function loadGrammar(language: string): Promise<void> | undefined {
  const load =
    loads.get(language) ??
    grammars[language]?.load().then((module) => hljs.registerLanguage(language, module.default));
  if (load) loads.set(language, load);
  return load;
}

/** Loads the language that a fence names, with the languages embedded in it. */
export async function loadLanguage(name: string): Promise<void> {
  const language = languageByName.get(name.toLowerCase());
  if (language) await Promise.all(grammars[language]?.needs.map(loadGrammar) ?? []);
}

/** Code longer than this is highlighted a slice of lines at a time, so no one step takes long. */
const LONGEST_SLICE = 64 * 1024;
/** The length at which a slice is cut, at the end of a line where the language is at rest. */
const SLICE_LENGTH = 16 * 1024;

/** The language a fence names, if it is loaded. */
function loadedLanguage(name: string): string | undefined {
  const language = languageByName.get(name.toLowerCase());
  return language && hljs.getLanguage(language) ? language : undefined;
}

/** Highlighted HTML, and whether the language has closed all it opened by the end. */
function highlightPart(code: string, language: string): { html: string; atRest: boolean } {
  try {
    const result = hljs.highlight(code, { language, ignoreIllegals: true });
    return { html: result.value, atRest: result._top === hljs.getLanguage(language) };
  } catch {
    return { html: escapeHtml(code), atRest: true };
  }
}

const lineEnd = (code: string, from: number) => {
  const end = code.indexOf("\n", from);
  return end < 0 ? code.length : end + 1;
};

/** Where a slice from `start` ends: whole lines up to `length`, within the longest slice. */
function sliceEnd(code: string, start: number, from: number, length: number): number {
  let end = from;
  while (end < code.length && end - start < length) {
    const next = lineEnd(code, end);
    if (next - start > LONGEST_SLICE && end > start) break;
    end = next;
  }
  return end;
}

/**
 * The code as HTML a slice at a time: highlighted where the fence names a loaded language,
 * else escaped. A slice ends where the language is at rest, so that the slices join up to what
 * the whole would give; where it isn't within a few slices' length, it is cut all the same. A
 * line longer than a slice is shown plain: highlighting one of two megabytes took minutes.
 */
export function* highlightSlices(code: string, name: string): Generator<string> {
  const language = loadedLanguage(name);
  if (language && code.length <= LONGEST_SLICE) {
    yield highlightPart(code, language).html;
    return;
  }
  for (let start = 0; start < code.length; ) {
    let end = sliceEnd(code, start, start, SLICE_LENGTH);
    if (!language || end - start > LONGEST_SLICE) {
      yield escapeHtml(code.slice(start, end));
      start = end;
      continue;
    }
    let part = highlightPart(code.slice(start, end), language);
    for (let length = 2 * SLICE_LENGTH; !part.atRest && length <= LONGEST_SLICE; length *= 2) {
      const longer = sliceEnd(code, start, end, length);
      if (longer === end) break;
      end = longer;
      part = highlightPart(code.slice(start, end), language);
    }
    yield part.html;
    start = end;
  }
}

/** Highlighted HTML, or the empty text that makes the parser show the code plainly. */
export function highlightCode(code: string, name: string): string {
  return loadedLanguage(name) ? [...highlightSlices(code, name)].join("") : "";
}
