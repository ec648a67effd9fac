import { readSetting, writeSetting } from "../base/settings";
import { redrawPaneDiagrams } from "./reading/diagram/inline";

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

export function cycleTheme(): void {
  const next = THEMES[THEMES.indexOf(currentTheme()) + 1] ?? "light";
  writeSetting(SETTING, next);
  applyTheme(next);
}

/** Follows the system until the user has chosen a theme. */
export function initTheme(): void {
  applyTheme(preferredTheme());
  prefersDark.addEventListener("change", () => {
    if (readSetting(SETTING) === null) applyTheme(systemTheme());
  });
}
