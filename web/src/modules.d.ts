declare module "virtual:highlight-languages" {
  import type { LanguageFn } from "highlight.js";

  /** From a lower-case name or alias to the language's own name. */
  export const languageByName: Map<string, string>;
  export const grammars: Record<
    string,
    { needs: string[]; load: () => Promise<{ default: LanguageFn }> }
  >;
}

declare module "markdown-it-task-lists" {
  import type { PluginSimple } from "markdown-it";

  const taskLists: PluginSimple;
  export default taskLists;
}
