import { readFileSync } from "node:fs";
import { gunzipSync } from "node:zlib";
import { fence } from "../e2e/harness/documents";

const WORDS = `the tide turns twice a day and with it every bird on the marsh moves to new ground
  while readings from each gauge travel along one wire into a small house by the pier`.split(/\s+/);

const CODE = {
  python:
    "def level(hour):\n    # metres above datum\n    return 2.25 * cos(hour / 12.42) + offset('pier')",
  typescript:
    "export function level(hour: number): string {\n  const height = 2.25 * Math.cos(hour);\n  return height.toFixed(2);\n}",
  bash: 'for gauge in pier mill; do\n  grep -c "high" "logs/$gauge.csv" >> counts.txt\ndone',
  cpp: "double level(double hour) {\n    // metres above datum\n    return 2.25 * std::cos(hour / 12.42);\n}",
};

/** The same words in every run. */
function wordSource(): (count: number) => string {
  let seed = 1;
  const next = () => {
    seed = (seed * 48_271) % 2_147_483_647;
    return WORDS[seed % WORDS.length];
  };
  return (count) => Array.from({ length: count }, next).join(" ");
}

/** Prose, lists, tables and code. 1.2 MB of it has about 500 headings and 950 code blocks. */
export function generateDocument(bytes: number): string {
  const words = wordSource();
  const paragraph = () =>
    `${words(30)} **${words(2)}** ${words(25)} \`${words(1)}\` ${words(20)} [${words(2)}](other.md) ${words(15)}.\n\n`;
  const row = () => `| ${words(2)} | ${words(3)} | ${words(1)} |\n`;
  const snippets = Object.entries(CODE).map(([language, code]) => fence(language, code));
  let text = "";
  for (let section = 0; text.length < bytes; section++) {
    text += `## ${words(3)} ${section}\n\n${paragraph()}${paragraph()}${snippets[section % 4]}`;
    text += `- ${words(10)}\n- ${words(10)}\n  - ${words(8)}\n\n${paragraph()}`;
    if (section % 10 !== 0) text += snippets[(section + 1) % 4];
    text += `${row()}|-|-|-|\n${row()}${row()}${row()}\n${paragraph()}`;
  }
  return text;
}

export const SMALL = 25_000;
export const LARGE = 1_200_000;

/** Real prose and code: a chapter of a book on programming, of about 25 KB, and the whole of it. */
export function realDocument(name: "chapter" | "book"): string {
  const file = new URL(`texts/${name}.md.gz`, import.meta.url);
  return gunzipSync(readFileSync(file)).toString("utf8");
}
