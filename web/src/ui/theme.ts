import { readSetting, writeSetting } from "../base/settings";
import { redrawPaneDiagrams } from "./reading/diagram/inline";
import { restyleAll } from "./restyle";

const THEMES = ["light", "dark", "sepia", "black"];
const SETTING = "theme";

const prefersDark = matchMedia("(prefers-color-scheme: dark)");

function systemTheme(): string {
  return prefersDark.matches ? "dark" : "light";
}

function preferredTheme(): string {
  return THEMES.find((theme) => theme === readSetting(SETTING)) ?? systemTheme();
}

function applyTheme(theme: string): void {
  if (document.documentElement.dataset.theme === theme) return;
  document.documentElement.dataset.theme = theme;
  void redrawPaneDiagrams();
}

export function currentTheme(): string {
  return document.documentElement.dataset.theme || preferredTheme();
}

/** The theme chosen last, which the page takes on once its blocks out of sight are set aside. */
let chosen: string | undefined;

export function cycleTheme(): void {
  const next = THEMES[THEMES.indexOf(chosen ?? currentTheme()) + 1] ?? "light";
  chosen = next;
  writeSetting(SETTING, next);
  void restyleAll(() => applyTheme(next));
}

/** Follows the system until the user has chosen a theme. */
export function initTheme(): void {
  applyTheme(preferredTheme());
  prefersDark.addEventListener("change", () => {
    if (readSetting(SETTING) === null) applyTheme(systemTheme());
  });
}
