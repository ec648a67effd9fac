import { lineOf, type Token } from "../../render/markdown/tokens";
import type { Severity, VerifyFinding } from "./finding";

const SHELLS = /^(?:sh|bash|zsh|powershell|ps|pwsh|cmd|console|shell)$/i;

// Every test takes time linear in the line: as single expressions, several would backtrack.

interface Matcher {
  test(line: string): boolean;
}

/** `second` somewhere after `first`. */
function inOrder(first: RegExp, second: RegExp): Matcher {
  return {
    test(line) {
      const found = first.exec(line);
      return found !== null && second.test(line.slice(found.index + found[0].length));
    },
  };
}

/** A function ":" that pipes into itself before its first closing brace, and is then called. */
const forkBomb: Matcher = {
  test: (line) =>
    line
      .split("}")
      .some(
        (piece, index, pieces) =>
          /:\(\)\s*\{/.test(piece) &&
          /:\|:\s*&\s*$/.test(piece) &&
          /^\s*;\s*:/.test(pieces[index + 1] ?? ""),
      ),
};

/** The first that matches a line is its finding. */
const RISKS: [Matcher, Severity, message: string][] = [
  [/\bsudo\s+rm\s+-rf\s+\//, "danger", "sudo rm -rf / (root deletion)"],
  [
    /\brm\s+(?:-[a-qs-zA-Z]*r[a-zA-Z]*\s+)?\/(?:\s|$)/,
    "danger",
    "rm -rf / variant (filesystem root)",
  ],
  [
    inOrder(/\b(?:curl|wget)\b/, /\|\s*(?:bash|sh)\b/),
    "danger",
    "Piping a remote script directly into a shell",
  ],
  [forkBomb, "danger", "Fork bomb"],
  [/\bdd\s+if=\S+\s+of=\/dev\/(?:sd|nvme)/, "danger", "Writing raw to a block device"],
  [/>\s*\/dev\/sd[a-z]\b/, "danger", "Redirecting output to a raw block device"],
  [inOrder(/\bmkfs\b/, /\/dev\/(?:sd|nvme)/), "danger", "Formatting a block device"],
  [/\bformat\s+[A-Z]:/i, "danger", "Windows format command"],
  [/\bdel\s+\/[fsq]+(?:\s*\/[fsq]+)*\s+[A-Z]:\\/i, "danger", "Windows mass-delete (del /f /s /q)"],
  [/\bchmod\s+-R\s+777\s+\//, "warning", "Recursively making root world-writable"],
];

export function* commandFindings(tokens: Token[]): Iterable<VerifyFinding> {
  for (const token of tokens) {
    if (token.type !== "fence" || !SHELLS.test(token.info.trim())) continue;
    const blockLine = lineOf(token);
    for (const [index, command] of token.content.split("\n").entries()) {
      const risk = RISKS.find(([matcher]) => matcher.test(command));
      if (!risk) continue;
      const [, severity, message] = risk;
      const line = blockLine + 1 + index;
      const id = `commands:${message}:${line}`;
      yield {
        id,
        rule: "risky_command",
        severity,
        line,
        blockLine,
        value: command.trim(),
        message,
      };
    }
  }
}
