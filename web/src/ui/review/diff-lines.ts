/** The first pattern that matches a line's beginning gives its class. */
const KINDS: [RegExp, string][] = [
  [/^(?:diff --git|index |new file|deleted file|similarity|rename)/, "diff-meta"],
  [/^(?:\+\+\+|---)/, "diff-file"],
  [/^@@/, "diff-hunk"],
  [/^\+/, "diff-add"],
  [/^-/, "diff-del"],
];

export function classifyDiffLine(line: string): string {
  return KINDS.find(([pattern]) => pattern.test(line))?.[1] ?? "diff-ctx";
}
