// The game's files (zestrel.cfg, hiscores.dat, savegame.dat) live in IndexedDB: the
// folder /save is loaded from it before the game starts, and written back after every
// save in one transaction, so a reload finds either the old file or the new one.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zestrel: saved files could not be read', err);
    removeRunDependency('save');
  });
});

var zestrelSyncing = false, zestrelSyncAgain = false;
// One sync at a time; a save during one runs another after it.
function zestrelSaved() {
  if (zestrelSyncing) { zestrelSyncAgain = true; return; }
  zestrelSyncing = true;
  FS.syncfs(false, function (err) {
    zestrelSyncing = false;
    if (err) console.warn('zestrel: a save could not be stored', err);
    Module.savesStored = (Module.savesStored || 0) + 1;
    if (zestrelSyncAgain) { zestrelSyncAgain = false; zestrelSaved(); }
  });
}
