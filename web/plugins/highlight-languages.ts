import hljs from "highlight.js";
import type { Plugin } from "vite";

const MODULE = "virtual:highlight-languages";
const ALL = hljs.listLanguages();

/** The languages that a grammar hands parts of its code to, such as the CSS inside HTML. */
function embeddedIn(grammar: unknown, seen = new Set<unknown>()): string[] {
  if (typeof grammar !== "object" || grammar === null || seen.has(grammar)) return [];
  seen.add(grammar);
  return Object.entries(grammar).flatMap(([key, value]) => {
    if (key !== "subLanguage" || !value) return embeddedIn(value, seen);
    // An empty list tells the highlighter to try every language.
    return value.length === 0 ? ALL : value;
  });
}

function neededBy(language: string): string[] {
  const needed = new Set([language]);
  for (const name of needed) {
    for (const embedded of embeddedIn(hljs.getLanguage(name))) needed.add(embedded);
  }
  return ALL.filter((name) => needed.has(name));
}

/** Every name that a fence may give, and the language that the full highlighter takes it for. */
function namesOf(language: string): [string, string][] {
  const grammar = hljs.getLanguage(language);
  return [language, ...(grammar?.aliases ?? [])]
    .filter((name) => hljs.getLanguage(name) === grammar)
    .map((name) => [name.toLowerCase(), language]);
}

/** A table of the highlighter's languages, each in a chunk that is loaded when it is needed. */
export function highlightLanguages(): Plugin {
  return {
    name: "highlight-languages",
    resolveId: (id) => (id === MODULE ? `\0${MODULE}` : null),
    load(id) {
      if (id !== `\0${MODULE}`) return null;
      const grammars = ALL.map(
        (name) => `"${name}": {
          needs: ${JSON.stringify(neededBy(name))},
          load: () => import("highlight.js/lib/languages/${name}"),
        }`,
      );
      return `export const languageByName = new Map(${JSON.stringify(ALL.flatMap(namesOf))});
              export const grammars = { ${grammars.join(",")} };`;
    },
  };
}
