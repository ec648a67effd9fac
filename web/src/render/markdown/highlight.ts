import { grammars, languageByName } from "virtual:highlight-languages";
import hljs from "highlight.js/lib/core";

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

/** Highlighted HTML, or the empty text that makes the parser show the code plainly. */
export function highlightCode(code: string, name: string): string {
  const language = languageByName.get(name.toLowerCase());
  if (!language || !hljs.getLanguage(language)) return "";
  try {
    return hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return "";
  }
}
