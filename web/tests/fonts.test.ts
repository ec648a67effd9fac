import { expect, test } from "vitest";
import { keepInstalled } from "../src/ui/fonts";

const installed = new Set(["dejavu serif", "georgia", "noto sans"]);

test.each([
  ['"New York", "Iowan Old Style", Georgia, ui-serif, serif', "Georgia, serif"],
  ['"SF Pro", "Segoe UI", ui-sans-serif, system-ui, sans-serif', "system-ui, sans-serif"],
  ["ui-monospace, Menlo, Consolas, monospace", "monospace"],
  ["system-ui, -apple-system, Roboto, SANS-SERIF", "system-ui, SANS-SERIF"],
  ["'Noto Sans', 'DejaVu Serif'", "'Noto Sans', 'DejaVu Serif'"],
  // A keyword in quotes is a family's name.
  ['"serif", Georgia', "Georgia"],
  // A list with nothing left stays whole, and the engine falls back as it would.
  ['"Menlo", Consolas', '"Menlo", Consolas'],
])("%s keeps %s", (list, kept) => {
  expect(keepInstalled(list, installed)).toBe(kept);
});
